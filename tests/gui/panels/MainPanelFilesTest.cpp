// Load and Save in the settings panel, driven through the real file dialogs:
// the proposed and the written file names, loading a file of the same model,
// of another model of the same family and of the other family, and a panel
// that is replaced while the load is still under way.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include "MainPanelProbe.h"
#include "gui/dialogs/LoadResDlg.h"
#include "support/TempDir.h"

namespace {

// Joins the folder and the name with "/".
QString Path(const TempDir& dir, const QString& name)
{
    return QString::fromStdString(dir.Path()) + "/" + name;
}

QStringList Files(const TempDir& dir)
{
    // Lists files and folders but not "." or "..". A folder made by the save therefore counts, and
    // an empty list means nothing at all was written.
    return QDir(QString::fromStdString(dir.Path()))
        .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
}

// Saves a configuration of `model` whose averaging count is `avg`.
bool SaveFileOf(Bench& bench, DevType model, unsigned avg, const QString& path)
{
    // The current model is switched before saving so that the file carries that model. Callers
    // switch back and then set the averaging count to 1, so a later load shows as a change from 1
    // to the saved count.
    bench.manager->SetCurrentDevType(model);
    bench.dev().SetAvgPeriod(avg);
    return bench.manager->SaveConfig(path.toStdString());
}

// Non-empty rows of the load-result table.
QStringList TableRows(QWidget* dialog)
{
    // Only the first column is read, and blank rows are skipped. With no table found, the list is
    // empty.
    QStringList rows;
    auto* table = dialog->findChild<QTableWidget*>();
    for (int row = 0; table != nullptr && row < table->rowCount(); ++row) {
        const QTableWidgetItem* item = table->item(row, 0);
        if (item != nullptr && !item->text().isEmpty())
            rows << item->text();
    }
    return rows;
}

// Presses Load with a window that drops the panel as soon as it reports the
// loaded configuration, as the main window does; returns the requests heard.
QList<int> PressLoad(std::unique_ptr<PanelProbe>& panel)
{
    QList<int> requests;
    // panel is captured by reference and reset on SIGNALS_CONFIG_LOADED. The panel is therefore
    // destroyed while its own load handling is still running, and the caller sees nullptr
    // afterwards.
    const auto heard = QObject::connect(panel.get(), &MainPanel::ButtonSignal, [&](Signals id) {
        requests << id;
        if (id == SIGNALS_CONFIG_LOADED)
            panel.reset();
    });
    emit panel->load_btn->released();
    // When the panel was destroyed, Qt has already dropped the connection together with its
    // sender, so the connection is only broken while the panel still exists.
    if (panel != nullptr)
        QObject::disconnect(heard);
    return requests;
}

// A successful load is expected to send this one request and no other.
const QList<int> kLoaded{SIGNALS_CONFIG_LOADED};

}  // namespace

// settings_home lives for the whole run, so every dialog of every test keeps its history in the
// same temporary folder.
class MainPanelFilesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void saveNames_data();
    void saveNames();
    void saveCancelledOrFailedWritesNothing_data();
    void saveCancelledOrFailedWritesNothing();
    void loadSameModel();
    void loadOtherModelOfFamily();
    void loadPartialDeclined();
    void loadRefused_data();
    void loadRefused();

private:
    TempDir settings_home;
};

// The file dialogs keep their history in the user's settings; keep it here instead.
void MainPanelFilesTest::initTestCase()
{
    // On Unix, Qt takes the user's configuration folder from XDG_CONFIG_HOME. Setting it before
    // any dialog opens keeps the dialogs' history out of the real user settings.
    QVERIFY(settings_home.IsReady());
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(settings_home.Path()));
}

void MainPanelFilesTest::saveNames_data()
{
    QTest::addColumn<QString>("folder");  // made inside the temporary folder
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");

    // The cases expect the extension to be forced to .cfd and forbidden characters to be removed
    // from the file name only. "pl@n!t.x.y" loses @ and !, everything from the first dot is
    // replaced, giving "plnt.cfd". The dot in "site.v2" survives because it is in the folder.
    QTest::newRow("extension replaced") << "" << "plant.txt" << "plant.cfd";
    QTest::newRow("no extension") << "" << "plant" << "plant.cfd";
    QTest::newRow("forbidden characters") << "" << "pl@n!t.x.y" << "plnt.cfd";
    QTest::newRow("dot in the folder") << "site.v2" << "plant" << "site.v2/plant.cfd";
}

void MainPanelFilesTest::saveNames()
{
    QFETCH(QString, folder);
    QFETCH(QString, typed);
    QFETCH(QString, written);

    TempDir dir;
    if (!folder.isEmpty())
        QVERIFY(QDir(QString::fromStdString(dir.Path())).mkdir(folder));
    const QString chosen = folder.isEmpty() ? Path(dir, typed) : Path(dir, folder + "/" + typed);
    Bench bench{DT_F5322_91};
    auto panel = bench.Build();
    QStringList seen;
    // The single handler answers the file dialog with chosen and records in seen the dialog title
    // (entry 0) and the name it proposes (entry 1).
    ModalDriver driver{{ChooseFile(chosen, &seen)}};

    panel->save_btn->click();

    QCOMPARE(seen.value(0), QString("Save configuration"));
    QCOMPARE(QFileInfo(seen.value(1)).fileName(), QString("config_Z5322_91"));
    QVERIFY2(QFileInfo::exists(Path(dir, written)), qPrintable(Files(dir).join(' ')));
    // Loading the written file back proves it holds a configuration, not just a name.
    QVERIFY(bench.manager->LoadConfig(Path(dir, written).toStdString()));
    QCOMPARE(driver.Unexpected(), 0);
}

void MainPanelFilesTest::saveCancelledOrFailedWritesNothing_data()
{
    // "missing/plant" points into a folder that does not exist. "@!.cfd" leaves no name once the
    // forbidden characters go.
    QTest::addColumn<QString>("chosen");  // relative to the temporary folder; empty: cancel
    QTest::newRow("cancelled") << "";
    QTest::newRow("missing folder") << "missing/plant";
    QTest::newRow("only forbidden characters") << "@!.cfd";
}

void MainPanelFilesTest::saveCancelledOrFailedWritesNothing()
{
    QFETCH(QString, chosen);

    TempDir dir;
    Bench bench{DT_F5321_21};
    auto panel = bench.Build();
    ModalDriver driver{{ChooseFile(chosen.isEmpty() ? chosen : Path(dir, chosen))}};

    panel->save_btn->click();

    // Only the file dialog may open; no error box or other modal is expected, and nothing may be
    // written.
    QCOMPARE(driver.Served(), 1);
    QCOMPARE(driver.Unexpected(), 0);
    QVERIFY(Files(dir).isEmpty());
}

void MainPanelFilesTest::loadSameModel()
{
    TempDir dir;
    const QString file = Path(dir, "same.cfd");
    Bench bench{DT_F5321_21};
    // The file is saved with an averaging count of 7 and the live setting is then dropped to 1, so
    // the load shows as a change. After the load the panel is gone, the count is 7 and Si is
    // marked. A rebuilt panel must show both 7 and the write icon.
    QVERIFY(SaveFileOf(bench, DT_F5321_21, 7, file));
    bench.dev().SetAvgPeriod(1);
    auto panel = bench.Build();
    QStringList seen;
    ModalDriver driver{{ChooseFile(file, &seen)}};

    const QList<int> requests = PressLoad(panel);

    QCOMPARE(seen.value(0), QString("Load configuration"));
    QCOMPARE(requests, kLoaded);
    QVERIFY(panel == nullptr);
    QCOMPARE(driver.Unexpected(), 0);
    QCOMPARE(bench.dev().GetAvgPeriod(), 7u);
    QVERIFY(bench.Changed("Si"));

    auto rebuilt = bench.Build();  // what the window shows next
    QCOMPARE(rebuilt->avg_spin->value(), 7);
    QVERIFY(!rebuilt->write_btn->icon().isNull());
}

void MainPanelFilesTest::loadOtherModelOfFamily()
{
    TempDir dir;
    const QString file = Path(dir, "other.cfd");
    Bench bench{DT_F5321_21};
    QVERIFY(SaveFileOf(bench, DT_F5321_22, 9, file));  // millivolt model: range and no break value
    bench.manager->SetCurrentDevType(DT_F5321_21);
    bench.dev().SetAvgPeriod(1);
    auto panel = bench.Build();
    BoxSeen box;
    bool result_shown = false;
    QStringList rows;
    // The steps are served in order: the file dialog, then the confirmation box answered with
    // "Load", then the load-result dialog. Its table rows are read before it is closed.
    ModalDriver driver{{ChooseFile(file), AnswerBox("Load", &box),
                        [&](QWidget* modal) {
                            rows = TableRows(modal);
                            CloseDialog<LoadResDlg>(&result_shown)(modal);
                        }}};

    const QList<int> requests = PressLoad(panel);

    QCOMPARE(box.title, QString("Load configuration"));
    QCOMPARE(box.text, QString("Config file is partially compatible with current device"));
    QCOMPARE(box.info, QString("Load compatible settings?"));
    QCOMPARE(box.style, QString("QLabel{min-width:250 px;}"));
    QCOMPARE(box.buttons, (QStringList{BoxButton("Close", QMessageBox::NoRole),
                                       BoxButton("Load", QMessageBox::AcceptRole)}));
    QCOMPARE(requests, kLoaded);
    QVERIFY(result_shown);
    // The averaging count of 9 arrives, but the range stays at the current model's RNG_0_10V and
    // Id is not marked.
    QCOMPARE(rows.size(), 2);  // range and break value were not taken
    QCOMPARE(bench.dev().GetAvgPeriod(), 9u);
    QCOMPARE(bench.dev().GetRange(), RNG_0_10V);
    QVERIFY(bench.Changed("Si"));
    QVERIFY(!bench.Changed("Id"));
    QCOMPARE(driver.Unexpected(), 0);
}

void MainPanelFilesTest::loadPartialDeclined()
{
    TempDir dir;
    const QString file = Path(dir, "other.cfd");
    Bench bench{DT_F5321_21};
    QVERIFY(SaveFileOf(bench, DT_F5321_23, 9, file));
    bench.manager->SetCurrentDevType(DT_F5321_21);
    bench.dev().SetAvgPeriod(1);
    auto panel = bench.Build();
    // Answering "Close" to the confirmation box must leave everything as it was: no request, the
    // panel kept, the count still 1 and no marks.
    ModalDriver driver{{ChooseFile(file), AnswerBox("Close")}};

    const QList<int> requests = PressLoad(panel);

    QVERIFY(requests.isEmpty());
    QVERIFY(panel != nullptr);
    QCOMPARE(bench.dev().GetAvgPeriod(), 1u);
    QVERIFY(!bench.manager->HasChanges());
    QCOMPARE(driver.Unexpected(), 0);
}

void MainPanelFilesTest::loadRefused_data()
{
    // A file of the other family brings a message box with text. A damaged file brings "Failed to
    // load config". An empty text means no box appears at all.
    QTest::addColumn<int>("file_model");  // -1: a file that is no configuration; -2: cancel
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("text");

    QTest::newRow("universal file, fixed device")
        << int(DT_F5345_3M) << int(DT_F5321_21)
        << "Configuration file is not compatible with current device type";
    QTest::newRow("fixed file, universal device")
        << int(DT_F5322_93) << int(DT_F5345_1M)
        << "Configuration file is not compatible with current device type";
    QTest::newRow("damaged file") << -1 << int(DT_F5321_21) << "Failed to load config";
    QTest::newRow("cancelled") << -2 << int(DT_F5321_21) << "";
}

void MainPanelFilesTest::loadRefused()
{
    QFETCH(int, file_model);
    QFETCH(int, model);
    QFETCH(QString, text);

    TempDir dir;
    QString file = Path(dir, "refused.cfd");
    Bench bench{DevType(model)};
    if (file_model >= 0) {
        QVERIFY(SaveFileOf(bench, DevType(file_model), 9, file));
    } else if (file_model == -1) {
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // These bytes are not accepted as a configuration, which leads to the load error box.
        damaged.write("Dn|F5321.21\nSi|9\n");
    } else {
        // An empty path makes ChooseFile cancel the dialog, as in
        // saveCancelledOrFailedWritesNothing.
        file.clear();
    }
    bench.manager->SetCurrentDevType(DevType(model));
    bench.dev().SetAvgPeriod(1);
    auto panel = bench.Build();
    BoxSeen box;
    std::vector<ModalDriver::Handler> steps{ChooseFile(file)};
    // A box step is added only where a text is expected. For a cancel, Served must be 1.
    if (!text.isEmpty())
        steps.push_back(AnswerBox("", &box));
    ModalDriver driver{steps};

    const QList<int> requests = PressLoad(panel);

    QVERIFY(requests.isEmpty());
    QCOMPARE(box.text, text);
    if (!text.isEmpty())
        QCOMPARE(box.title, QString("Load configuration"));
    QCOMPARE(driver.Served(), int(steps.size()));
    QCOMPARE(driver.Unexpected(), 0);
    QCOMPARE(bench.dev().GetAvgPeriod(), 1u);
    QVERIFY(!bench.manager->HasChanges());
}

QTEST_MAIN(MainPanelFilesTest)
#include "MainPanelFilesTest.moc"

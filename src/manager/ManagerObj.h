// The one object through which the user interface reaches the devices.
// Long jobs (read, write, scan) run as a series of calls, one request/answer
// exchange per call; dialog operations are single calls.  The implementation
// is split by job into files named after it.
#pragma once

#include <string>
#include <vector>

#include "../common/defines.h"
#include "../common/dictionary.h"
#include "../device/ConfigObj.h"
#include "../device/ConnectionData.h"
#include "../device/DeviceObj.h"
#include "../device/PortsObj.h"
#include "../device/ProtocolObj.h"
#include "Command.h"
#include "LineObj.h"
#include "LinkSetup.h"
#include "ScanningTask.h"
#include "StateObj.h"

struct SettingAccess;

class ManagerObj {
public:
    static constexpr int kLanguageRussian = 0;
    static constexpr int kLanguageEnglish = 1;

    // The job whose steps the step machine counts.
    enum class Job { None, Read, Write, Scan };

    // `language` is the build-time application language of the program.
    explicit ManagerObj(int language, const LinkSetup& link = LinkSetup());
    ManagerObj(const ManagerObj&) = delete;
    ManagerObj& operator=(const ManagerObj&) = delete;

    std::string GetStrByEWord(EWord word) const;
    bool IsAppEng() const;
    bool SearchPorts();
    std::vector<std::string> GetPortsList() const;
    std::string GetPortName(unsigned index) const;
    unsigned GetFreeAddress(const std::string& port) const;
    const std::vector<ConnectionItem>* GetDevListPtr() const;
    DeviceObj* GetCurDevPtr();
    void RemoveDevFromList(int index);
    // The device at `id` becomes the current device; it is known by its port
    // and address from then on, so its index follows a list that changed.
    void SetCurrentDeviceId(int id);
    // Index of the current device in the list as it is now; -1 when none.
    int GetCurrentDeviceId() const;
    unsigned GetProgressValue() const;
    SmState GetSMState() const;
    // Job::None while the machine is idle.
    Job GetSMJob() const;
    void ResetSM();
    bool IsPortOpen() const;
    void ClosePort();
    std::string GetErrMsg() const;
    void ClearErrMsg();
    void SetNeedToReset(bool reset);

    // Settings command list.
    void BuildCmdList();
    void SetDeviceCmdPermission();
    void SetCurrentDevType(DevType type);
    bool SetCommandChange(const std::string& name, bool changed);
    void SetAllCommand(bool changed);
    bool HasChanges() const;
    bool NeedToWriteFirst() const;
    bool IsCmdAllowed(const std::string& name, CmdType kind) const;
    bool GetCmdState(const std::string& name, CmdState what) const;
    unsigned GetAllowCmdCount() const;

    // Stepped jobs.
    bool ConnectToDev(unsigned index);
    bool WriteSettingsToDev();
    bool DoScan(const ScanningTask& task);
    bool AddDeviceToList(ConnectionItem item);

    // Single operations on the current device.
    bool OpenPort();
    std::string GetMeasureResult();
    std::string GetColdLapValue();
    bool WriteColdLapState(bool on);
    std::string GetPidValue();
    std::string GetCRC();
    bool WriteHexValue(float value);
    bool WriteColdLapVal(const char* text);
    bool DoCalibration(CalibStep step, Ranges range);
    bool CloseCalibration();

    // Configuration files and rollback.
    bool SaveConfig(const std::string& path);
    bool LoadConfig(const std::string& path);
    bool CheckConfig(bool& same_type) const;
    void ApplyLoadConfig(std::vector<std::string>& not_applied);
    void RestoreOriginSett();

private:
    static constexpr unsigned kSettingTries = 10;
    static constexpr unsigned kSingleTry = 1;

    // What a device said when asked for its model.
    struct ModelReply {
        // Unsent: the line took no frame, so nothing was asked.
        enum Kind { Unsent, Silent, Unnamed, Named } kind = Silent;
        DevType type = DT_F5321_21;  // Named: the model
        std::string line;            // Unnamed: its last line, which named no model
    };

    bool Fail(EWord word);
    bool IsUniversalDev() const;
    bool FindCurrentDevice(unsigned& index);
    bool MoveCurrentDevice(unsigned index, unsigned address);
    bool HoldsMachine(Job job) const;
    void StartJob(Job job, unsigned count, unsigned sub);
    Command* FindCmd(const std::string& name);
    const Command* FindCmd(const std::string& name) const;
    const SettingAccess* Access(const std::string& name) const;

    // The line of a listed device: its port at its speed.
    bool ReachEntry(const ConnectionItem& entry, EWord error);
    bool Transfer(const ProtocolObj& proto, LineExchange& ex, unsigned tries,
                  ProtocolObj::Reader reader);
    bool FailExchange(EWord word);
    // Asks the device at `address` on the open line for its model.
    ModelReply AskModel(unsigned address, unsigned tries);
    static void PrintWrongAnswer(const std::string& line);

    bool StartRead(const ConnectionItem& entry);
    bool ReadStep(const ConnectionItem& entry);
    bool ReadSetting(const SettingAccess& row);
    bool FailRead();
    bool StartWrite(unsigned index, const ConnectionItem& entry);
    bool NewAddressFree(unsigned index);
    bool WriteStep(unsigned index, const ConnectionItem& entry);
    bool FailWriteStep(const Command& cmd, unsigned index, const ConnectionItem& entry, EWord word);
    bool AnswersAt(const ConnectionItem& item);
    bool FollowSpeedChange(unsigned index);
    bool ReachScanLine(const ScanningTask& task);
    bool FailScanPort(const ScanningTask& task);
    bool ScanStep(const ScanningTask& task);
    bool FinishScan();

    // One exchange of a dialog's operation with the current device.
    struct SingleOp {
        ProtocolObj proto{0, 0};  // addressed to the device by BeginSingleOp
        LineExchange ex;
    };
    bool ReachCurrent(unsigned& address);
    bool BeginSingleOp(SingleOp& op);
    std::string ReadText(const char* mnemonic, ProtocolObj::Reader reader, unsigned tries);
    std::string ReadTextOnce(const char* mnemonic);
    bool SendWrite(SingleOp& op, const char* failure);
    bool CalibrationWrite(unsigned address, Ranges range);
    bool CalibrationService(unsigned address, const char* mnemonic, bool on, const char* message);

    std::string ConfigValue(const Command& cmd) const;
    void ApplyConfigScale(std::vector<std::string>& not_applied);
    void PullInsideScale();
    bool ApplyConfigItem(const Command& cmd);
    bool ConfigNumber(const std::string& name, int& value) const;
    void MarkIfDiffers(const char* name);

    // The current device by port and address (empty port: none); its index
    // is looked up at every use, since a scan, an added or a removed device
    // reorders the list.
    std::string current_port;
    unsigned current_address = 0;
    DeviceObj cur_dev;
    DeviceObj origin_dev;
    LineObj line;
    PortsObj ports;
    std::vector<Command> cmd_list;
    ConnectionData dev_list;
    StateObj state_machine;
    Job sm_job = Job::None;
    // The edited settings and the command list as a read found them; a read
    // that fails puts them back.
    DeviceObj before_read;
    std::vector<Command> cmds_before_read;
    std::string err_msg;
    bool need_to_reset = false;
    ConfigObj config;
    int language;
};

#pragma once
// The catalogue of every user-visible text. Each text is reproduced byte for byte, spaces included:
// many are pieces joined with numbers, names or other texts, and the exception texts are padded so
// that the "!!!" of each ends in the same column.
namespace tx::msg {

// Main window
inline constexpr char kComPortInUse[] = "COM Port In Use !!!";

// Settings file
inline constexpr char kDataCanNotSave[] = "Data can not save !!! Disc full or protected.";

// Answer outcomes (monitor and recorder error lines)
inline constexpr char kReceiveTimeout[] = "Received data time out error";
inline constexpr char kAnswersAfterTimeout[] =
    "The controller answers only after the time-out: check its response delay and the line";
inline constexpr char kAnswersDoNotFit[] =
    "The answers do not fit the requests: check the address and that no other master is on the line";
inline constexpr char kReceiveFormatError[] = "Rcv format error !!!";
inline constexpr char kChecksumError[] = "Received checksum error !!!";
inline constexpr char kAddressNotCorrect[] = "Address not correct";
inline constexpr char kWriteCompareFail[] = "Writing data compare fail !!!";
inline constexpr char kUnknownCommand[] = "Unknow Command   !!!";
inline constexpr char kWriteErrorPrefix[] = "Write error : ";  // followed by an exception text
inline constexpr char kReadErrorPrefix[] = " Read error : ";   // followed by an exception text
inline constexpr char kDataDoesNotMatch[] = " Received data does not match";
inline constexpr char kInputUnstable[] = " Input unstable or Device fail";
// Adapter echo outcomes (the adapter's echo setting, [adapter] echo in txutil.ini)
inline constexpr char kEchoMissing[] = "No echo of the request from the adapter";
inline constexpr char kEchoCutShort[] = "Echo of the request cut short";
inline constexpr char kEchoDifferent[] = "Echo differs from the request";
inline constexpr char kEchoUnexpected[] = "The adapter echoes the request: set its echo to auto or on";
// "DEVICE " + n for device captions; the recorder writes "DEVICE " + " " + n before an outcome text.
inline constexpr char kDevicePrefix[] = "DEVICE ";

// Exception texts, 20 characters each
inline constexpr char kIllegalFunction[] = "illegal function !!!";
inline constexpr char kIllegalAddress[] = "illegal address  !!!";
inline constexpr char kIllegalData[] = "illegal data     !!!";
inline constexpr char kIllegalCommand[] = "illegal command  !!!";
inline constexpr char kIllegalFrame[] = "illegal frame    !!!";
inline constexpr char kTooFewData[] = "too few data     !!!";
inline constexpr char kTooManyData[] = "too many data    !!!";
inline constexpr char kIllegalAscii[] = "illegal ASCII    !!!";
inline constexpr char kUnknownError[] = "Unknow Error     !!!";

// Protocol dialog
inline constexpr char kNoComPortExist[] = "No COM Port Exist";

// Automatic search
inline constexpr char kPressStartToDetect[] = "Pressed Start to begin detect";
inline constexpr char kColumnAddress[] = " Address";
inline constexpr char kColumnProtocol[] = " Communicate Protocol";
inline constexpr char kStartCaption[] = "START";  // also the recorder's start button
inline constexpr char kSearchCancelCaption[] = "CANCEL";
inline constexpr char kEstimateTimeLeft[] = "Estimate time left : ";
inline constexpr char kMinutesSuffix[] = " min,";
inline constexpr char kSecondsSuffix[] = " sec";
inline constexpr char kSearchCompletedPrefix[] = "Search Completed,Found ";  // + n + kItemsSuffix
inline constexpr char kSearchAbortPrefix[] = "Search abort,Found ";          // + n + kItemsSuffix
inline constexpr char kItemsSuffix[] = " items";

// Device protocol change
inline constexpr char kPressSetToChange[] = "Press SET to change protocol";
inline constexpr char kDeviceProtocolChanging[] = "Device Protocol Changing";
inline constexpr char kSetProtocolSuccess[] = "SET Protocol Success";
inline constexpr char kDataErrorFailToChange[] = "Data error,Fail to changed";
inline constexpr char kTimeoutErrorFailToChange[] = "Timeout error,Fail to changed";
inline constexpr char kChangingProtocol[] = "CHANGING THE PROTOCOL...";
inline constexpr char kPleaseWait[] = "PLEASE WAIT FOR A WHILE.";
inline constexpr char kAutoSyncSuccess[] = "COMMUNICATION AUTO SYNCHRONIZE SUCCESS";
inline constexpr char kAutoSyncHint[] = "CONNECT EXTEND DEVICE AND RE-POWER ON TO ENABLE AUTO SYNC.";
// The controller is identified before anything is written, and again at its new settings afterwards:
//   kControllerAtAddress + n + kIsModel + letter + kNoSettingsRegister   (models A and B)
//   kControllerAtAddress + n + kNoKnownModel
//   kWrittenButNoAnswer + n + kWrittenButNoAnswerEnd
inline constexpr char kControllerAtAddress[] = "The controller at address ";
inline constexpr char kIsModel[] = " is a model ";
inline constexpr char kNoSettingsRegister[] =
    ", which has no communication settings register: nothing was written; set its address and line settings "
    "on its front panel";
inline constexpr char kNoKnownModel[] = " names no known model: nothing was written";
inline constexpr char kWrittenButNoAnswer[] =
    "The new settings were written, but the controller does not answer at them: no controller at address ";
inline constexpr char kWrittenButNoAnswerEnd[] = " with the new line settings";

// Device status
inline constexpr char kWaiting[] = "Waiting...";
inline constexpr char kNoConnect[] = "No connect";
inline constexpr char kInputError[] = "Input error";
inline constexpr char kOverRange[] = "Over range";
inline constexpr char kMemoryFail[] = "Memory fail";

// Monitor window
inline constexpr char kActiveSuffix[] = " (ACTIVE)";  // "DEVICE " + n + " (ACTIVE)"
inline constexpr char kConnectCaption[] = "Connect";
inline constexpr char kSlotCancelCaption[] = "Cancel";
inline constexpr char kNoError[] = "No Error";

// Parameter panel contents
inline constexpr char kFirmwareVersionPrefix[] = "F/W Version ";
inline constexpr char kNotAvailable[] = "N/A";
inline constexpr char kOut1[] = "Out1";
inline constexpr char kOut2[] = "Out2";
inline constexpr char kHeatCool[] = "Heat/Cool";
inline constexpr char kComWrite[] = "Com.Write";

// Parameter editing
inline constexpr char kWrongModelFunction[] = "illegal function on wrong modle";

// Upload and download
inline constexpr char kEnableComWriteFirst[] = "Please enable COM write function first";
inline constexpr char kDifferentModelQuestion[] =
    "It is different model between buffer and download device, do you really want to process ?";
inline constexpr char kBroadcastQuestion[] =
    "All device connected to the communication will be set, do you really want to process ?";
// Said with the broadcast question: nobody answers a broadcast, and nobody is left out of it.
inline constexpr char kBroadcastReachesAll[] =
    "\n\nEvery controller on the line receives it, connected in the monitor or not, and none confirms it.";
// A broadcast with a connected controller of another model: refused, with the device and what to do.
inline constexpr char kBroadcastOtherModelPrefix[] = "WRITE TO ALL CONNECTED DEVICE refused: ";
inline constexpr char kBroadcastOtherModelAdvice[] =
    ". A broadcast reaches every controller on the line: write the devices of the image's model with WRITE TO "
    "EACH CONNECTED DEVICE instead, which addresses each of them in turn and passes the others over.";
inline constexpr char kRefusedCaption[] = "Not Written";
// WRITE TO EACH CONNECTED DEVICE: addressed downloads, one device after another.
inline constexpr char kWriteEachQuestionPrefix[] = "The parameters ";  // + title + ...
inline constexpr char kWriteEachQuestionMiddle[] = " will be written to each of these devices, one after another:";
inline constexpr char kWriteEachPassedOver[] = "Passed over:";
inline constexpr char kWriteEachOtherModel[] = ", another model";
inline constexpr char kWriteEachComWriteOff[] = "COM write function not enabled";
inline constexpr char kWriteEachAsk[] = "Do you really want to process ?";
inline constexpr char kWriteEachNothingPrefix[] = "No connected device is of model ";  // + letter + ...
inline constexpr char kWriteEachNothingSuffix[] = " with its COM write function enabled: nothing was written.";
inline constexpr char kWriteEachCaption[] = "Write To Each Device";
inline constexpr char kModelNameConfirm[] = "Model Name Confirm";
inline constexpr char kUploadDone[] = "Upload Done";
inline constexpr char kUploadedSuffix[] = " parameters successful upload into buffer";

// Files (parameter backup, ramp/soak table, record)
inline constexpr char kParameterFileFilter[] = "Parameters backup files (*.par)|*.PAR";
inline constexpr char kRampSoakFileFilter[] = "Ramp soak table files (*.r$s)|*.R$S";
inline constexpr char kRecordFileFilter[] = "Record files (*.rec)|*.REC";
inline constexpr char kOverwriteFilePrefix[] = "Over write file : ";  // + name
inline constexpr char kSaveParametersDoneSuffix[] = " save parameters to file done";  // name + ...
inline constexpr char kParametersLoadedSuffix[] = " parameters successful load";      // name + ...
inline constexpr char kDone[] = "Done";
inline constexpr char kFailToSaveFile[] = "Fail to save file";
inline constexpr char kFileOpenSeekReadError[] =
    "Can't perform one of the following file operations: Open, Seek, Read";
inline constexpr char kFileReadToBufferError[] =
    "Can't perform one of the following file operations: Read to Buffer";
inline constexpr char kFileContentError[] = "File data length or content error !";
inline constexpr char kFileError[] = "File Error";
inline constexpr char kBufferError[] = "Buffer Error";
inline constexpr char kDataError[] = "Data Error";

// PV tuning
inline constexpr char kRestoreDefaultQuestion[] = "Will restore default setting, continue anyway ?";
inline constexpr char kClearFactoryQuestion[] = "Will clear factory setting, continue anyway ?";

// Ramp/soak transfer and editor
inline constexpr char kReadingNow[] = "Reading Now";
inline constexpr char kWritingNow[] = "Writing Now";
inline constexpr char kPatternPrefix[] = "Pattern ";  // + n
inline constexpr char kProgEnd[] = "Prog End";
inline constexpr char kStepMax[] = "Step Max.";
inline constexpr char kSetValuePrefix[] = "Set Value ";        // + n
inline constexpr char kExecuteTimePrefix[] = "Execute Time ";  // + n
inline constexpr char kLoopCount[] = "Loop Count";
inline constexpr char kLinkPattern[] = "Link Pattern";
inline constexpr char kStepCount[] = "Step Count";
inline constexpr char kHour[] = "Hour";
// The editor's own outcome line: why a transfer did not start, or stopped before its end.
inline constexpr char kRampNoDevice[] = "Select a connected model B or C device in the monitor first";
inline constexpr char kRampMonitorBusy[] = "The monitor is busy with another transfer; try again when it has ended";
// The editor's device line: which controller Read Setting and Write reach.
inline constexpr char kRampTargetPrefix[] = "Reads and writes ";  // + "DEVICE n, address a, model m"
inline constexpr char kRampTargetNone[] = "Reads and writes the device selected in the monitor: none now";
inline constexpr char kRampWritten[] = "Written: the controller confirmed every one of the 153 items";
inline constexpr char kRampReadStopped[] = "Reading stopped, the program was not read: ";  // + reason
inline constexpr char kRampWriteStoppedPrefix[] = "Writing stopped after ";                // + n + ...
inline constexpr char kRampWriteStoppedMiddle[] = " of 153 items: ";                       // ... + reason
// Why a request to the selected device ended without its end (engine_requests.h).
inline constexpr char kEndSelection[] = "another device was selected";
inline constexpr char kEndAddress[] = "the device's address was changed";
inline constexpr char kEndSwitchedOff[] = "the device was switched off";
inline constexpr char kEndNoAnswer[] =
    "the device stopped answering: check the address, the line settings (PROTOCOL) and the wiring";
inline constexpr char kEndMonitorClosed[] = "the monitor was closed";
inline constexpr char kEndPortLost[] = "the serial port was lost: replug the adapter, then connect again";
inline constexpr char kEndWithdrawn[] = "it was withdrawn";
// After the port's own words when it was lost (an adapter unplugged).
inline constexpr char kPortLostAdvice[] = ". Replug the adapter (or check its cable), then Connect again.";
inline constexpr char kEndRefusedPrefix[] = "the controller refused it (";  // + exception text + ")"
inline constexpr char kEndWriteCompareFail[] = "the controller's echo differs from the request";
// The end of a device command of the PV tuning group, told to the operator.
inline constexpr char kCommandDone[] = "Done: the controller confirmed the command";
inline constexpr char kCommandNotDonePrefix[] = "Not done: ";  // + why
// The end of a level key change, told beside the key lists.
inline constexpr char kKeyNotSent[] = "Nothing sent: a key has 4 digits";
inline constexpr char kKeyNotChangedPrefix[] = "Key not changed: ";  // + why
inline constexpr char kKeyWrongPrefix[] = "Wrong key: the controller kept Level ";  // + n + kKeyWrongSuffix
inline constexpr char kKeyWrongSuffix[] = " Key as it was";
inline constexpr char kKeyChangedPrefix[] = "Done: the controller changed Level ";  // + n + kKeyChangedSuffix
inline constexpr char kKeyChangedSuffix[] = " Key";
// The end of a parameter transfer, told to the operator.
inline constexpr char kDownloadDonePrefix[] = "Every parameter was written to ";  // + "DEVICE n"
inline constexpr char kBroadcastDone[] = "Every parameter was sent to all controllers on the line";
inline constexpr char kDownloadDoneCaption[] = "Write Done";
inline constexpr char kWriteStoppedPrefix[] = "Writing stopped at item ";  // + n + kStoppedOf + m + ": " + why
inline constexpr char kUploadStoppedPrefix[] = "Upload stopped after ";    // + n + kStoppedOf + m + ": " + why
inline constexpr char kStoppedOf[] = " of ";
inline constexpr char kWriteStoppedCaption[] = "Write Stopped";
inline constexpr char kUploadStoppedCaption[] = "Upload Stopped";
// After an upload's stop: it changed nothing.
inline constexpr char kUploadStoppedKept[] = ". The parameters in memory are as they were before the upload.";
// After a write's stop, what the controller holds now: the prefix + "DEVICE n" (or kEveryControllerHolds), then
// kHoldsNone, or kHoldsItemsPrefix + n + kHoldsItemsSuffix.
inline constexpr char kHoldsPrefix[] = ". ";
inline constexpr char kEveryControllerHolds[] = "Every controller on the line";
inline constexpr char kHoldsNone[] = " holds none of these parameters: its own are as they were.";
inline constexpr char kHoldsItemsPrefix[] = " now holds items 1 to ";
inline constexpr char kHoldsItemsSuffix[] = " of these parameters and its own values for the rest: write it again.";
// Closing the monitor while a transfer runs: asked first, after what runs and how far it got.
inline constexpr char kStopAndCloseSuffix[] = ". Stop and close?";
inline constexpr char kTransferRunningCaption[] = "Transfer Running";

// Recorder acquisition
inline constexpr char kStopCaption[] = "Stop";
inline constexpr char kStartHint[] = "Start to getting data";
inline constexpr char kStopHint[] = "End of acquire data";

}  // namespace tx::msg

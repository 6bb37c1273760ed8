#pragma once
// The recorder's saving switch and its record file: SaveBtClick chooses the file (asking before an existing
// one is overwritten), each acquisition creates it anew with its header (asking again when this window has
// already filled it), every completed sample is appended as it completes, and the stop closes it.
//
// A file that cannot be created or written is told to the operator in the window at once; the acquisition
// goes on charting without it.
#include <string>

#include "core/file_chooser.h"
#include "core/prompter.h"
#include "device/record_file.h"
#include "recorder/recorder_engine.h"

namespace tx {

class RecordSavingView {
public:
    virtual ~RecordSavingView() = default;
    virtual void SetSaveButtonDown(bool down) = 0;  // SaveBt
    // The record file's trouble, shown in the window until the next file is created; empty: none.
    virtual void ShowRecordFileError(const std::string& text) = 0;
};

class RecordSaving : public RecordSink {
public:
    RecordSaving(Prompter& prompter, FileChooser& files, RecordSavingView& view)
        : prompter_(prompter), files_(files), view_(view) {}

    // The button was clicked and is now down (true) or up.
    void SaveBtClick(bool down);
    // Replay mode is entered: the file is closed and saving switched off.
    void SwitchOff();

    bool BeginRecording(const RecordHeader& header) override;
    void AppendRecord(const RecordBytes& record) override;
    void EndRecording() override { writer_.Close(); }

    bool SavingOn() const { return savingOn_; }
    bool RecordFileOpen() const { return writer_.IsOpen(); }
    // The file an acquisition of this window last wrote (empty: none), for the export.
    const std::string& WrittenFile() const { return writtenFile_; }

private:
    Prompter& prompter_;
    FileChooser& files_;
    RecordSavingView& view_;
    RecordFileWriter writer_;
    bool savingOn_ = false;
    bool recordFileWritten_ = false;  // the chosen file was created by an acquisition since it was chosen
    std::string chosen_;
    std::string writtenFile_;
};

}  // namespace tx

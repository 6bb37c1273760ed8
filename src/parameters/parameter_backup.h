#pragma once
// The monitor's FILE menu: OPEN loads a parameter backup file into the ParameterImage, SAVE AS and SAVE
// write the image to one. Keeps ParameterFileName, the file of the last SAVE AS (the monitor's own, saves
// of other tools do not change it), and the enabled states of SAVE, SAVE AS and the two write entries.
// No Qt: the dialogs and message boxes come through the FileChooser and the Prompter.
#include <string>

#include "core/file_chooser.h"
#include "core/prompter.h"
#include "device/parameter_image.h"
#include "monitor/monitor_view.h"

namespace tx {

class ParameterBackup {
public:
    ParameterBackup(ParameterImage& image, MonitorView& view, Prompter& prompter, FileChooser& files)
        : image_(image), view_(view), prompter_(prompter), files_(files) {}

    void OPEN1Click();
    void SAVE1Click();
    void SAVEAS1Click();

    // The image holds a complete set (after an upload or a good OPEN): SAVE (with a file name), SAVE AS
    // and both write entries are enabled.
    void ImageReady();

    const std::string& ParameterFileName() const { return fileName_; }

private:
    // Writes the image to `path` and says how it went; false when nothing was saved.
    bool Save(const std::string& path);

    ParameterImage& image_;
    MonitorView& view_;
    Prompter& prompter_;
    FileChooser& files_;
    std::string fileName_;
};

}  // namespace tx

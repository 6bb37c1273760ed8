#pragma once
// The order in which a parameter image is written into a controller: one register write per step, the
// table of the target device's model, whatever model the image came from. Values are taken from the
// image by the step's rule; some steps depend on the image or on the target's firmware and are passed
// over.
#include "device/model_code.h"
#include "device/parameter_image.h"

namespace tx {

struct DownloadStep {
    int Register = 0;
    int Value = 0;
    // A byte of the parameter memory: each such write must be preceded by an unlock write of its own.
    bool ThroughMemory = false;
};

// Steps of a model's table: 21 (A), 99 (B), 27 (C); 0 for an unknown model.
int DownloadStepCount(ModelCode model);

// Step `index` (0 .. count - 1) of the model's table for this image. Building a step twice gives the
// same register and value.
DownloadStep PlanStep(ModelCode model, int index, const ParameterImage& image);

// The step that follows step `index` once it is done: the next one, or further on when the following
// steps do not apply (model A's lock step without a version 3 image on firmware 3.20 or later; model C's
// output levels unless the image's control method is Manual). May equal the count: the download is over.
int NextDownloadIndex(ModelCode model, int index, const ParameterImage& image, int targetFirmware);

}  // namespace tx

#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/content_check.h"

// Every caption of a content folder's sound scenes, as read in `scenes`,
// built in each display language and drawn with the app's fonts at one pixel
// a layout unit: a line must fit its box's width, and wrapped text its
// height. Not ready when the fonts could not be loaded.
CaptionFit MeasureCaptions(const SceneFiles& scenes, const std::filesystem::path& exeDir);

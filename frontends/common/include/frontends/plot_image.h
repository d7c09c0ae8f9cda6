// Painting a PlotScene on an image and saving it as a bitmap file (Qt Gui).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <QImage>

#include "frontends/front_end_ui.h"
#include "frontends/plot_scene.h"
#include "frontends/sample_size_plot.h"

namespace frontends {

// Picture-box units per pixel.
inline constexpr double kTwipsPerPixel = 15;

// Pixel position of a coordinate in twips; positions far off any picture
// (also infinite or not a number) are held at about a million pixels off.
int TwipsToPixel(double twips);

// The scene on an image of its size in pixels (logical pixels, twips / 15),
// drawn at `pixelRatio` device pixels to one (the screen's: 2 at a scale of 2,
// so that the picture is as sharp as the screen); lines without
// antialiasing, so every pixel of a line has the line's colour.
QImage RenderPlot(const PlotScene& scene, double pixelRatio = 1);

// The sample-size curve picture.
QImage PlotSampleSizeCurve(const SampleSizePlotData& data, double pixelRatio = 1);

// Saves `image` as a BMP file (overwriting it). Nothing on success, otherwise
// the message for the user.
std::optional<std::string> SavePicture(const QImage& image, const std::filesystem::path& file);

// SavePicture; a failure shows its message and the program goes on.
bool SavePictureOrTell(platform::ui::UiServices& ui, const FrontEnd& program, const QImage& image,
                       const std::filesystem::path& file);

// "Save picture...": asks for a file name (`suggested` offered first) and
// saves the picture there, as PNG when the name ends in .png and as a bitmap
// otherwise; a failure shows its message. Nothing happens when the user
// cancels.
void SavePictureChosenByUser(const Services& services, const QImage& image, std::string_view suggested);

}  // namespace frontends

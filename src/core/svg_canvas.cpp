/*
 * Renders the Canvas drawing calls as SVG text. Each call appends one element to shapes_, and
 * Document wraps them in call order in an svg root of width_ by height_ with a matching viewBox,
 * so later shapes paint over earlier ones. Filled rectangles and text use whole pixel coordinates,
 * while strokes run through pixel centres so that one-pixel lines land on whole pixels. Text width
 * is estimated from the text's length. SaveSvgFile writes the finished document through
 * ReplaceFileContents.
 */
#include "core/svg_canvas.h"

#include <cstdio>

#include "core/atomic_file.h"

namespace tx {

namespace {

// Text in an 11-pixel sans-serif font, about 7 pixels a character wide.
constexpr int kCharacterWidth = 7;
constexpr int kFontSize = 11;

// Keeps only the low 24 bits and prints them as six upper-case hex digits, e.g. 0x12FF8000 becomes
// #FF8000; the buffer holds '#', six digits and the terminator.
std::string Colour(Rgb colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(colour & 0xFFFFFF));
    return text;
}

// The centre of pixel `v` (v + 0.5, also below 0): one-pixel lines through centres cover exactly the pixels
// the windows paint.
std::string Centre(int v) { return v >= 0 ? std::to_string(v) + ".5" : "-" + std::to_string(-(v + 1)) + ".5"; }

// Both coordinates go through Centre, e.g. (3, -1) becomes "3.5,-0.5".
std::string Point(CanvasPoint p) { return Centre(p.X) + "," + Centre(p.Y); }

// Escapes the characters that would end an attribute value or begin markup; bytes from 0x80 up
// pass unchanged, so UTF-8 text stays whole.
void AppendEscaped(std::string& out, const std::string& text) {
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                // Control characters are not allowed in XML 1.0.
                if (static_cast<unsigned char>(c) >= 0x20) out += c;
        }
    }
}

}  // namespace

void SvgCanvas::FillRect(const CanvasRect& rect, Rgb colour) {
    // Right and Bottom are exclusive, so the width is Right - Left; an empty or inverted rectangle
    // draws nothing.
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
    shapes_ += "<rect x=\"" + std::to_string(rect.Left) + "\" y=\"" + std::to_string(rect.Top) + "\" width=\"" +
               std::to_string(rect.Right - rect.Left) + "\" height=\"" + std::to_string(rect.Bottom - rect.Top) +
               "\" fill=\"" + Colour(colour) + "\"/>\n";
}

void SvgCanvas::FrameRect(const CanvasRect& rect, Rgb colour) {
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
    // The outline runs through the centres of the border pixels, so its size is one less than the
    // filled one: Left 2, Right 6 gives x 2.5 and width 3, a stroke from 2.5 to 5.5 that covers
    // pixels 2 to 5.
    shapes_ += "<rect x=\"" + Centre(rect.Left) + "\" y=\"" + Centre(rect.Top) + "\" width=\"" +
               std::to_string(rect.Right - rect.Left - 1) + "\" height=\"" +
               std::to_string(rect.Bottom - rect.Top - 1) + "\" fill=\"none\" stroke=\"" + Colour(colour) +
               "\" stroke-width=\"1\"/>\n";
}

void SvgCanvas::Line(CanvasPoint from, CanvasPoint to, Rgb colour, LineStyle style) {
    Stroke(Point(from) + " " + Point(to), colour, 1, style == LineStyle::Dotted);
}

void SvgCanvas::WideLine(CanvasPoint from, CanvasPoint to, Rgb colour, int width) {
    Stroke(Point(from) + " " + Point(to), colour, width, false);
}

void SvgCanvas::Polyline(const std::vector<CanvasPoint>& points, Rgb colour, int width) {
    // A single point or an empty list draws nothing.
    if (points.size() < 2) return;
    std::string list;
    for (const CanvasPoint& p : points) list += (list.empty() ? "" : " ") + Point(p);
    Stroke(list, colour, width, false);
}

void SvgCanvas::Stroke(const std::string& points, Rgb colour, int width, bool dotted) {
    // Widths below 1 become 1. Square caps extend each end by half the width, so a one-pixel line
    // from centre 2.5 to 5.5 covers pixels 2 to 5 inclusive.
    shapes_ += "<polyline points=\"" + points + "\" fill=\"none\" stroke=\"" + Colour(colour) + "\" stroke-width=\"" +
               std::to_string(width < 1 ? 1 : width) + "\" stroke-linecap=\"square\"" +
               (dotted ? " stroke-dasharray=\"1,1\"" : "") + "/>\n";
}

void SvgCanvas::Text(CanvasPoint at, const std::string& text, Rgb colour) {
    // SVG places text by its baseline, so y is moved down by the font size so that at.Y stands for
    // the top of the text.
    shapes_ += "<text x=\"" + std::to_string(at.X) + "\" y=\"" + std::to_string(at.Y + kFontSize) +
               "\" font-family=\"sans-serif\" font-size=\"" + std::to_string(kFontSize) + "\" fill=\"" +
               Colour(colour) + "\">";
    AppendEscaped(shapes_, text);
    shapes_ += "</text>\n";
}

// Counts bytes at a fixed 7 pixels each, whatever the characters.
int SvgCanvas::TextWidth(const std::string& text) const { return static_cast<int>(text.size()) * kCharacterWidth; }

void SvgCanvas::CopyRect(const CanvasRect& /*source*/, CanvasPoint /*to*/) {}

std::string SvgCanvas::Document() const {
    const std::string w = std::to_string(width_);
    const std::string h = std::to_string(height_);
    // crispEdges asks the renderer not to anti-alias, to match the pixel-aligned coordinates.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w +
           "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\" shape-rendering=\"crispEdges\">\n" +
           shapes_ + "</svg>\n";
}

bool SaveSvgFile(const SvgCanvas& canvas, const std::string& path) {
    const std::string document = canvas.Document();
    return ReplaceFileContents(path, document.data(), document.size());
}

}  // namespace tx

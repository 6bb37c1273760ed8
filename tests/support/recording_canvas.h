/*
 * Records each Canvas call as a Call value in Calls, in the order made, and offers filters over
 * that list for tests to check. Text measures come from fixed sizes per character and per line, so
 * layouts are predictable. Lines() expands each matching solid polyline by replaying its points
 * through the private Segments canvas, whose only effect is to append Line calls to the result;
 * every other drawing call on it is dropped.
 */
#pragma once
// A Canvas for tests: keeps every drawing call in order. A polyline is kept as one call; Lines() also lists
// its segments, as the canvas's one-pixel lines draw them.
#include <string>
#include <vector>

#include "core/canvas.h"

namespace tx::test {

class RecordingCanvas : public Canvas {
public:
    enum class Kind { Fill, Frame, Line, Text, Copy, Polyline };
    // One record serves every kind, and fields a kind does not use keep their defaults; for
    // example, a Copy call keeps colour black, and a Fill call leaves From and To as
    // default-constructed.
    struct Call {
        Kind What = Kind::Fill;
        CanvasRect Rect{};          // Fill, Frame, Copy (source)
        CanvasPoint From{};         // Line start, Text position, Copy destination
        CanvasPoint To{};           // Line end
        Rgb Colour = colour::kBlack;
        LineStyle Style = LineStyle::Solid;
        std::string Text{};
        std::vector<CanvasPoint> Points{};  // Polyline
        int Width = 1;                      // Polyline
    };

    std::vector<Call> Calls;

    void FillRect(const CanvasRect& rect, Rgb colour) override {
        Calls.push_back(Call{.What = Kind::Fill, .Rect = rect, .Colour = colour});
    }
    void FrameRect(const CanvasRect& rect, Rgb colour) override {
        Calls.push_back(Call{.What = Kind::Frame, .Rect = rect, .Colour = colour});
    }
    void Line(CanvasPoint from, CanvasPoint to, Rgb colour, LineStyle style) override {
        Calls.push_back(Call{.What = Kind::Line, .From = from, .To = to, .Colour = colour, .Style = style});
    }
    void Polyline(const std::vector<CanvasPoint>& points, Rgb colour, int width) override {
        Calls.push_back(Call{.What = Kind::Polyline, .Colour = colour, .Points = points, .Width = width});
    }
    void Text(CanvasPoint at, const std::string& text, Rgb colour) override {
        Calls.push_back(Call{.What = Kind::Text, .From = at, .Colour = colour, .Text = text});
    }
    // Every character is kCharWidth pixels wide.
    static constexpr int kCharWidth = 6;
    // For example, "abc" measures 3 × 6 = 18 pixels; size() counts bytes, so each byte of a
    // multi-byte character counts as one character.
    int TextWidth(const std::string& text) const override { return static_cast<int>(text.size()) * kCharWidth; }
    // and kLineHeight high.
    static constexpr int kLineHeight = 12;
    int TextHeight() const override { return kLineHeight; }
    void CopyRect(const CanvasRect& source, CanvasPoint to) override {
        Calls.push_back(Call{.What = Kind::Copy, .Rect = source, .From = to});
    }

    // Returns copies of the matching calls in recorded order, or an empty list when none match.
    std::vector<Call> Of(Kind kind) const {
        std::vector<Call> found;
        for (const Call& call : Calls) {
            if (call.What == kind) found.push_back(call);
        }
        return found;
    }
    // Plain Line calls match on both colour and style. A polyline of that colour counts only when
    // Solid is asked for, and its segments are appended where the polyline sat in Calls, so the
    // drawing order is kept.
    std::vector<Call> Lines(Rgb colour, LineStyle style) const {
        std::vector<Call> found;
        for (const Call& call : Calls) {
            if (call.What == Kind::Line && call.Colour == colour && call.Style == style) found.push_back(call);
            if (call.What == Kind::Polyline && call.Colour == colour && style == LineStyle::Solid) {
                Segments segments(found);
                // Calls the base class's Polyline explicitly, not any override, so the Line calls
                // that base makes for these points are what Segments appends to found; the
                // polyline's width is passed on unchanged.
                segments.Canvas::Polyline(call.Points, call.Colour, call.Width);
            }
        }
        return found;
    }
    std::vector<Call> Polylines(Rgb colour) const {
        std::vector<Call> found;
        for (const Call& call : Calls) {
            if (call.What == Kind::Polyline && call.Colour == colour) found.push_back(call);
        }
        return found;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> found;
        for (const Call& call : Calls) {
            if (call.What == Kind::Text) found.push_back(call.Text);
        }
        return found;
    }
    void Clear() { Calls.clear(); }

private:
    // The one-pixel lines of a polyline, appended to a list of calls.
    class Segments : public Canvas {
    public:
        explicit Segments(std::vector<Call>& into) : into_(into) {}
        void FillRect(const CanvasRect&, Rgb) override {}
        void FrameRect(const CanvasRect&, Rgb) override {}
        void Line(CanvasPoint from, CanvasPoint to, Rgb colour, LineStyle style) override {
            into_.push_back(Call{.What = Kind::Line, .From = from, .To = to, .Colour = colour, .Style = style});
        }
        void Text(CanvasPoint, const std::string&, Rgb) override {}
        int TextWidth(const std::string&) const override { return 0; }
        void CopyRect(const CanvasRect&, CanvasPoint) override {}

    private:
        std::vector<Call>& into_;
    };
};

}  // namespace tx::test

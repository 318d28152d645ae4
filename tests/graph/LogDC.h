/*
 * Stands in for a real drawing surface in tests, turning drawing calls into lines of text that can
 * be compared. A call that selects or draws goes through Log, which writes its name, a space and
 * its arguments; queries such as TextWidth and Metrics leave no line. The pen, brush and font last
 * selected are held, so that a selection returns the previous one and Metrics can answer for the
 * current font. Fonts come from a small font system inside the class, which computes their
 * measures from the requested height.
 */
#pragma once

#include "platform/gdi/DeviceContext.h"

#include <memory>
#include <string>
#include <vector>

// A device context that records every call, one text a call. Its fonts have an average width of
// half their height (at least 1); text is refused when `refuseText` is set.
class LogDC : public gdi::DeviceContext {
public:
    class HalfWidthFonts : public gdi::FontSystem {
    public:
        std::vector<gdi::FontFamilyInfo> Families() override {
            return {{"Half", gdi::LogFont::Swiss, false, gdi::FontFamilyInfo::TrueType,
                     gdi::LogFont::AnsiCharSet}};
        }
        std::vector<gdi::LogFont> Fonts(const gdi::FontFamilyInfo &family) override {
            gdi::LogFont font;
            font.face = family.face;
            return {font};
        }
        // The measures follow from the height in whole numbers: height 12 gives ascent 48 / 5 = 9,
        // descent 3 and width 6. The descent is the remainder, so both always add up to the
        // height.
        const gdi::Font *Create(const gdi::LogFont &request) override {
            gdi::TextMetric metric;
            metric.height = request.height;
            metric.ascent = request.height * 4 / 5;
            metric.descent = request.height - metric.ascent;
            // Without the lower limit a height of 1 would give a width of 0.
            metric.averageCharWidth = std::max(1, request.height / 2);
            metric.weight = request.weight;
            metric.italic = request.italic;
            // A new font is made at each call, even for a request seen before. `made` owns it, and
            // the pointer returned stays valid as the vector grows, because only the owning
            // pointers move.
            made.push_back(std::make_unique<gdi::Font>(request, "Half", metric, request.height, 1, nullptr));
            return made.back().get();
        }
        const gdi::Font *SystemFont(bool) override { return Create(gdi::LogFont{}); }
        std::vector<std::unique_ptr<gdi::Font>> made;
    };

    std::vector<std::string> log;
    bool refuseText = false;
    HalfWidthFonts fonts;

    // Logs `null`, or the width and then the colour. The pen before is returned, so the caller can
    // select it again when done.
    gdi::PenSpec SelectPen(const gdi::PenSpec &pen) override {
        Log("SelectPen", pen.null ? "null" : std::to_string(pen.width) + " " + std::to_string(pen.color));
        return Swap(pen_, pen);
    }
    gdi::BrushSpec SelectBrush(const gdi::BrushSpec &brush) override {
        Log("SelectBrush", brush.null ? "null" : std::to_string(brush.color));
        return Swap(brush_, brush);
    }
    const gdi::Font *SelectFont(const gdi::Font *font) override {
        // The font is known in the log by the height that was asked for.
        Log("SelectFont", font ? std::to_string(font->Request().height) : "none");
        return Swap(font_, font);
    }
    gdi::FontSystem &Fonts() override { return fonts; }
    void SetTextColor(gdi::ColorRef c) override { Log("SetTextColor", std::to_string(c)); }
    void SetBkColor(gdi::ColorRef c) override { Log("SetBkColor", std::to_string(c)); }
    // Modes and alignments are logged as the numbers of their enumerators, so expected texts
    // depend on the order of those.
    void SetBkMode(gdi::BkMode m) override { Log("SetBkMode", std::to_string(int(m))); }
    void SetRop2(gdi::Rop2 m) override { Log("SetRop2", std::to_string(int(m))); }
    void SetTextAlign(gdi::TextVertical v, gdi::TextHorizontal h) override {
        Log("SetTextAlign", std::to_string(int(v)) + " " + std::to_string(int(h)));
    }
    void MoveTo(gdi::Point p) override { Log("MoveTo", Point(p)); }
    void LineTo(gdi::Point p) override { Log("LineTo", Point(p)); }
    // The colour is left out of the log, as are the points of Polygon and the brush of FillRect; a
    // test cannot tell from the log if they differ.
    void SetPixel(gdi::Point p, gdi::ColorRef) override { Log("SetPixel", Point(p)); }
    void Ellipse(const gdi::Rect &r) override { Log("Ellipse", Rect(r)); }
    void Arc(const gdi::Rect &r, gdi::Point a, gdi::Point b) override {
        Log("Arc", Rect(r) + " " + Point(a) + " " + Point(b));
    }
    void Polygon(const gdi::Point *, int count) override { Log("Polygon", std::to_string(count)); }
    void FillRect(const gdi::Rect &r, const gdi::BrushSpec &) override { Log("FillRect", Rect(r)); }
    void BitBlt(gdi::Point to, std::int32_t width, std::int32_t height, const gdi::Bitmap &,
                gdi::Point from) override {
        // Target, size, source: `10,20 30x40 0,0`.
        Log("BitBlt",
            Point(to) + " " + std::to_string(width) + "x" + std::to_string(height) + " " + Point(from));
    }
    bool TextOut(gdi::Point p, const std::string &text) override {
        Log("TextOut", Point(p) + " " + text);
        // The call is logged even when it is refused, so a test can see the attempt as well as the
        // failure.
        return !refuseText;
    }
    // Eight units a byte whatever font is selected: `abc` is 24 wide, although a font of height 20
    // has an average width of 10.
    std::int32_t TextWidth(const std::string &text) override { return std::int32_t(text.size()) * 8; }
    gdi::TextMetric Metrics() override { return font_ ? font_->Metric() : gdi::TextMetric{}; }
    std::string FaceName() override { return font_ ? font_->FaceName() : ""; }
    void SelectClipRect(const gdi::Rect *r) override { Log("SelectClipRect", r ? Rect(*r) : "none"); }
    gdi::Caps GetCaps() override { return {}; }
    // A fixed code, the same whether or not a call was refused.
    std::int32_t LastError() override { return 22; }

private:
    // Stores the new value and returns the old; the copy has to be taken before `held` is
    // overwritten.
    template <typename T> static T Swap(T &held, const T &next) {
        T previous = held;
        held = next;
        return previous;
    }
    static std::string Point(gdi::Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
    static std::string Rect(const gdi::Rect &r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }
    void Log(const char *call, const std::string &args) { log.push_back(std::string(call) + " " + args); }

    gdi::PenSpec pen_;
    gdi::BrushSpec brush_;
    // Not owned; null until the first SelectFont, in which case Metrics gives default values and
    // FaceName an empty text.
    const gdi::Font *font_ = nullptr;
};

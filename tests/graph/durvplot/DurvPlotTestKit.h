/*
 * Helpers for calling DURV graphics functions without running a DURV program and for catching what
 * they produce. An ArrayArgument is placed into the argument slots of a GraphicsCall, whose
 * request goes to the code under test inside RaisedText, which turns an error into a text to
 * compare. Geometry that reaches a client is caught by GeometryClient, which copies each list it
 * receives.
 */
#pragma once

#include "durv/runtime/DurvArray.h"
#include "durv/runtime/DurvIntrinsic.h"
#include "durv/runtime/Symbol.h"
#include "kernel/app/PlotClient.h"
#include "kernel/core/TVRExcept.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

// A DURV array held by a symbol, passed to a function as DURV code passes it: as the symbol.
class ArrayArgument {
public:
    // The values fill the elements in storage order, where the first subscript runs fastest. With
    // sizes {2, 3} each pair of values is therefore one point of two components, three points in
    // all.
    ArrayArgument(std::initializer_list<std::int32_t> sizes, std::initializer_list<double> values) {
        InstallSymbolHooks();
        const std::vector<std::int32_t> dims(sizes);
        symbol_.value.type = DurvValue::TypeArray;
        symbol_.value.payload.array = new DurvArray(std::int32_t(dims.size()), dims.data());
        std::int32_t n = 0;
        for (double v : values)
            symbol_.value.payload.array->Element(n++).SetFloat(v);
    }
    // The slot only points at this object's symbol, so the ArrayArgument must live until the call
    // has been made. One array may sit in several slots at once.
    void Into(DurvValue &value) {
        value.SetInt(0);
        value.type = DurvValue::TypeSymbol;
        value.payload.symbol = &symbol_;
    }

private:
    Symbol symbol_;
};

// The arguments and request block of one call of a graphics function.
struct GraphicsCall {
    // Four slots are enough for draw_cone, which takes the most arguments.
    DurvValue arguments[4];
    IntrinsicRequest request;

    // The request points into this same object. A copied GraphicsCall would still refer to the
    // arguments of the original.
    GraphicsCall() { request.arguments = arguments; }
};

// The error text the action raises, or "" when it raises nothing.
template <class F> std::string RaisedText(F f) {
    // Only TVRExcept counts as a raised error; another exception passes through to the test
    // framework.
    try {
        f();
    } catch (const TVRExcept &) {
        return LastErrorText();
    }
    return "";
}

// A client that takes every list and keeps what it was given, one text a list.
struct GeometryClient : PlotClient {
    struct Sent {
        std::string kind;
        std::uint32_t flags = 0;
        std::uint32_t settings = 0;
        std::vector<std::int32_t> ends, colors;
        std::vector<std::uint16_t> styles;
        std::vector<double> values;
        std::vector<std::u16string> texts;
        std::int32_t count = 0;
        std::string name;
        std::int32_t view = 0, item = 0, colorCount = 0;
    };

    // Copies one list with its header, so that a test can look at it after the sender's buffers
    // are gone. The records are read as a plain row of doubles: one circle record is 4 doubles, so
    // a sphere at (1,2,3) of radius 0.5 gives {1, 2, 3, 0.5}. A new record type may come this way
    // only if it consists of doubles alone.
    template <class Record>
    std::int32_t Keep(const char *kind, const GeometryHeader &header, const Record *records,
                      std::int32_t count) {
        Sent sent;
        sent.kind = kind;
        sent.flags = header.flags;
        sent.settings = header.settings;
        sent.ends.assign(header.runEnds, header.runEnds + header.runCount);
        sent.colors.assign(header.runColors, header.runColors + header.runCount);
        sent.styles.assign(header.runStyles, header.runStyles + header.runCount);
        const auto *doubles = reinterpret_cast<const double *>(records);
        // String records also hold text and so cannot be read as doubles; SendStrings adds their
        // values itself.
        if constexpr (!std::is_same_v<Record, GeometryString>)
            sent.values.assign(doubles, doubles + count * std::int32_t(sizeof(Record) / sizeof(double)));
        sent.count = count;
        sent.name = header.name ? header.name : "";
        sent.view = header.view;
        sent.item = header.item;
        sent.colorCount = header.colorCount;
        lists.push_back(sent);
        // The list is kept whatever the status is, so a test of a failing client still finds the
        // list that was refused.
        return status;
    }
    std::int32_t SendLines(PlotHandles *, const GeometryHeader &h, const GeometryVertex *r,
                           std::int32_t n) override {
        return Keep("lines", h, r, n);
    }
    std::int32_t SendPolylines(PlotHandles *, const GeometryHeader &h, const GeometryVertex *r,
                               std::int32_t n) override {
        return Keep("polylines", h, r, n);
    }
    std::int32_t SendCircles(PlotHandles *, const GeometryHeader &h, const GeometryCircle *r,
                             std::int32_t n) override {
        return Keep("circles", h, r, n);
    }
    std::int32_t SendFilledPolygons(PlotHandles *, const GeometryHeader &h, const GeometryVertex *r,
                                    std::int32_t n) override {
        return Keep("filled polygons", h, r, n);
    }
    std::int32_t SendFilledCircles(PlotHandles *, const GeometryHeader &h, const GeometryCircle *r,
                                   std::int32_t n) override {
        return Keep("filled circles", h, r, n);
    }
    std::int32_t SendStrings(PlotHandles *, const GeometryHeader &h, const GeometryString *r,
                             std::int32_t n) override {
        const std::int32_t answer = Keep("strings", h, r, n);
        // Keep has just appended this list, so back() is the entry to complete. Each string adds
        // its text and five doubles: x, y, z, colour and font size.
        for (std::int32_t i = 0; i < n; ++i) {
            lists.back().texts.emplace_back(r[i].text);
            lists.back().values.insert(lists.back().values.end(),
                                       {r[i].position[0], r[i].position[1], r[i].position[2],
                                        double(r[i].color), double(r[i].fontSize)});
        }
        return answer;
    }
    std::int32_t SendCones(PlotHandles *, const GeometryHeader &h, const GeometryCone *r,
                           std::int32_t n) override {
        return Keep("cones", h, r, n);
    }
    std::int32_t SendSpheres(PlotHandles *, const GeometryHeader &h, const GeometryCircle *r,
                             std::int32_t n) override {
        return Keep("spheres", h, r, n);
    }
    std::int32_t SendOrientedCircles(PlotHandles *, const GeometryHeader &h, const GeometryOrientedCircle *r,
                                     std::int32_t n) override {
        return Keep("oriented circles", h, r, n);
    }

    // Answers the first list of that kind, or null. The pointer goes into lists and is no longer
    // valid once another list arrives or they are cleared.
    const Sent *Find(const std::string &kind) const {
        for (const Sent &sent : lists)
            if (sent.kind == kind)
                return &sent;
        return nullptr;
    }

    std::vector<Sent> lists;
    // The answer given to every send. A test sets it to something other than 0 to play a client
    // that fails.
    std::int32_t status = 0;
};

/*
 * Writes the command text of a five-ball model and of the features laid over it, and tables the
 * combinations that need special handling. The matrix test joins a program's set-up, the features'
 * first texts, Balls and the features' second texts, in that order. A restoring run repeats the
 * first texts but not the second, so modes and plug-in loads belong in the first and whatever acts
 * on existing balls in the second. Positions that go through Frame follow a moved model, while
 * walls and the fluid mesh stay at fixed coordinates. Both tables are static, so pointers to their
 * entries stay good for the whole run.
 */
#include "tests/e2e/matrix/Features.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

// Shifts x and wraps it into [-2, 2), the x range of the periodic box. The width 4 here, the `set
// periodic` bounds and the period the test compares with must change together.
double Frame::X(double x) const {
    const double moved = x + shift;
    // With a shift of 0.7, ball 3 at 1.601 goes to 2.301, floor(4.301 / 4) is 1, and it lands at
    // -1.699. Ball 4 at -1.601 goes to -0.901 and needs no wrap. With no shift all five balls keep
    // their places.
    return moved - 4.0 * std::floor((moved + 2.0) / 4.0);
}

std::string Frame::At(double x, double y, double z) const {
    char text[96];
    // In two dimensions z is folded into y, so ball 3's offset of 0.05 off the row survives in
    // both programs.
    if (axes == 3)
        std::snprintf(text, sizeof text, "x %.6f y %.6f z %.6f", X(x), y, z);
    else
        std::snprintf(text, sizeof text, "x %.6f y %.6f", X(x), y + z);
    return text;
}

// The balls have ids 1 to 5, which the velocity ranges, clumps, temperatures, histories and the
// failure callback all name. The test also asserts that five balls are dumped, so adding or
// renumbering one means changing those too.
std::string Balls(const Frame &frame) {
    // With radius 0.4, balls 1 and 2 are 0.798 apart and overlap by 0.002. Balls 3 and 4 touch
    // only across the periodic face: 4 - 3.202 = 0.798 along x and 0.05 across give about 0.7996,
    // just under 0.8. Ball 5 starts clear of the others but reaches past y = -1, so it crosses the
    // face of a periodic box there.
    const double places[][3] = {
        {-0.399, 0, 0}, {0.399, 0, 0}, {1.601, 0, 0.05}, {-1.601, 0, 0}, {1.0, -0.9, 0}};
    std::string lines;
    for (int id = 1; id <= 5; ++id)
        lines += "ball id " + std::to_string(id) + " " +
                 frame.At(places[id - 1][0], places[id - 1][1], places[id - 1][2]) + " rad 0.4 dens 1000\n";
    // Ball 1 is driven into ball 2, and ball 3 slides across its contact with ball 4, so normal
    // and shear forces both arise. These lines follow the balls because their ranges pick balls by
    // id.
    return lines + "property kn 1e6 ks 1e6 friction 0.5\n"
                   "property xvelocity 0.3 range id 1 1\n"
                   "property yvelocity -0.2 range id 3 3\n"
                   "property xvelocity -0.1 range id 5 5\n";
}

namespace {

// Stands in where a feature has no commands to add; the test calls both functions of a feature
// without checking for null.
std::string None(const Frame &) { return ""; }

std::string Gravity(const Frame &frame) {
    // Gravity acts along the last axis, down towards the plane, face and line that lie at -0.41.
    return frame.axes == 3 ? "set gravity 0 0 -1\n" : "set gravity 0 -1\n";
}

// Balls 1 and 3 hot; a pipe switched on with no active pipe beside it to take its resistance from (a
// contact made while cycling) is given one by the pipe callback.
std::string Temperatures() {
    // 0.5 is the same resistance as in the `thermal property` lines that precede this text, so a
    // pipe made while cycling conducts like the earlier ones.
    return "thermal initialize temperature 100 range id 1 1\nthermal initialize temperature 50 range id 3 3\n"
           "define pipe_on\n  if dc_arg(1) = 1 then\n    if c_thres(dc_arg(0)) <= 0.0 then\n"
           "      c_thres(dc_arg(0)) = 0.5\n    end_if\n  end_if\nend\nset durvcall 13 pipe_on\n";
}

// Used as a first text, so the library is loaded again before a restore brings back contacts that
// use its model.
std::string Plugin(const char *library) { return std::string("config cppudm\nmodel load ") + library + "\n"; }

// Every callback point counts its calls.
std::string Callbacks(const Frame &) {
    // The counter is defined and zeroed before any point is hooked to it. Its final value is
    // printed and so compared between runs on different thread counts.
    std::string lines = "define tick\n  v_calls = v_calls + 1\nend\nset v_calls 0\n";
    for (int point = 0; point <= 14; ++point)
        lines += "set durvcall " + std::to_string(point) + " tick\n";
    return lines;
}

} // namespace

// The test pairs entries by index and runs every seventh combination in the short budget, so
// inserting or reordering rows changes which pairs that budget covers.
const std::vector<Feature> &Features() {
    // Rows are positional: name, programs, role, first text, second text, listing, process count,
    // partitions, refusal, whether it can be moved, failure text, whether a brick carries it. A
    // refusal must begin with "*** ", since the test skips its first four characters.
    static const std::vector<Feature> table = {
        {"threads", BothDimensions, Role::Threads, None, None, "", 1, "", nullptr, true, nullptr, true},
        {"group2", BothDimensions, Role::Group, None, None, "", 2, "set partitions 0\n", nullptr, true,
         nullptr, false},
        {"group3", BothDimensions, Role::Group, None, None, "", 3, "set partitions 0 1\n", nullptr, true,
         nullptr, false},
        {"wholegroup", BothDimensions, Role::Group, None, None, "", 2, "", nullptr, true, nullptr, false},
        {"restore", BothDimensions, Role::Restore, None, None, "", 1, "", nullptr, true, nullptr, false},
        // In partition mode no slab borders another across a periodic face.
        {"periodic", BothDimensions, Role::Model,
         [](const Frame &f) -> std::string {
             return f.axes == 3 ? "set periodic on -2 2 -1 1 -1 1\n" : "set periodic on -2 2 -1 1\n";
         },
         None, "print balls position\n", 1, "", "*** Periodic space not available in partition mode", true,
         nullptr, false},
        {"thermal", BothDimensions, Role::Model,
         [](const Frame &) -> std::string { return "config thermal\n"; },
         [](const Frame &) {
             // Mechanical motion is switched off last, so this case tests heat flow alone; the
             // coupled case leaves it on.
             return "thermal property sheat 800 resistance 0.5\n" + Temperatures() + "set mechanical off\n";
         },
         "thermal print reservoir temperature\nthermal print pipe power\n", 1, "",
         "*** Thermal mode not available in partition mode --- use SET THERMAL OFF", true, nullptr, false},
        {"coupled", BothDimensions, Role::Model,
         [](const Frame &) -> std::string { return "config thermal\n"; },
         [](const Frame &) {
             return "thermal property sheat 800 resistance 0.5 exp 1e-5\n" + Temperatures() +
                    "thermal set substep 2\n";
         },
         "thermal print reservoir temperature\nthermal print pipe power\n", 1, "",
         "*** Thermal mode not available in partition mode --- use SET THERMAL OFF", true, nullptr, false},
        // grn2d's fluid drags balls, not disks.
        {"fluid", BothDimensions, Role::Model,
         [](const Frame &f) -> std::string {
             return f.axes == 3 ? "config fluid\n" : "set disk 0\nconfig fluid\n";
         },
         [](const Frame &f) -> std::string {
             // The mesh spans the same box as the periodic case at fixed coordinates, with inflow
             // at the low x end and pressure 0 at the high one. A moved model would meet different
             // cells, hence the false that marks it as not movable.
             return f.axes == 3
                        ? "fluid model -2 2 -1 1 -1 1 size 5 2 2 property density 1000 viscosity 1e-3\n"
                          "fluid boundary velocity 0.05 0 0 xl pressure 0 xu slipwall yl slipwall yu "
                          "slipwall zl slipwall zu\n"
                        : "fluid model -2 2 -1 1 size 5 2 property density 1000 viscosity 1e-3\n"
                          "fluid boundary velocity 0.05 0 xl pressure 0 xu slipwall yl slipwall yu\n";
         },
         "", 1, "", "*** Fluid not available in partition mode", false, nullptr, false},
        {"clumps", BothDimensions, Role::Model, None,
         [](const Frame &) -> std::string { return "clump id 1 range id 1 2\nclump id 2 range id 3 4\n"; },
         "print clump\n", 1, "", nullptr, true, nullptr, false},
        {"cbond", BothDimensions, Role::Model, None,
         [](const Frame &) -> std::string { return "property n_bond 2e3 s_bond 2e3\n"; },
         "print contacts strength\n", 1, "", nullptr, true, nullptr, true},
        {"pbond", BothDimensions, Role::Model, None,
         [](const Frame &) -> std::string {
             return "property pb_radius 0.3 pb_kn 1e7 pb_ks 1e7 pb_nstrength 1e5 pb_sstrength 1e5\n";
         },
         "print pbond force\n", 1, "", nullptr, true, nullptr, true},
        {"burger", BothDimensions, Role::Model, [](const Frame &) { return Plugin("creeplink"); },
         [](const Frame &) -> std::string {
             return "model burger\nproperty bur_knk 1e6 bur_cnk 2e4 bur_knm 2e6 bur_cnm 1e5 bur_ksk 5e5 "
                    "bur_csk 1e4 bur_ksm 1e6 bur_csm 5e4 bur_fric 0.3\n";
         },
         "print model\n", 1, "", nullptr, true, nullptr, false},
        {"visdamp", BothDimensions, Role::Model, [](const Frame &) { return Plugin("dashlink"); },
         [](const Frame &) -> std::string {
             return "model visdamp\nproperty visd_kn 1e6 visd_ks 5e5 visd_fric 0.3 visd_cn 9000 visd_cs 4000 "
                    "visd_mode 1\n";
         },
         "print model\n", 1, "", nullptr, true, nullptr, false},
        {"hysdamp", BothDimensions, Role::Model, [](const Frame &) { return Plugin("looplink"); },
         [](const Frame &) -> std::string {
             return "model hysdamp\nproperty hys_knm 1e6 hys_dampn 0.7 hys_ks 5e5 hys_fric 0.3\n";
         },
         "print model\n", 1, "", nullptr, true, nullptr, false},
        {"plane", Grn3d, Role::Model, None,
         [](const Frame &f) {
             // The plane lies 0.01 below the balls centred at z = 0, and its own x velocity brings
             // friction into play once they land.
             return Gravity(f) + "wall id 11 normal 0 0 1 origin 0 0 -0.41 kn 1e6 ks 1e6 friction 0.5 "
                                 "xvelocity 0.2\n";
         },
         "print walls force\n", 1, "", nullptr, false, nullptr, false},
        {"faceted", Grn3d, Role::Model, None,
         [](const Frame &f) {
             // The face ends at x = -1.5 and 1.5, so balls 3 and 4 start with their centres 0.101
             // beyond it and can meet its edge.
             return Gravity(f) + "wall id 12 face -1.5 -1 -0.41 1.5 -1 -0.41 1.5 1 -0.41 -1.5 1 -0.41 kn 1e6 "
                                 "ks 1e6 friction 0.5 xvelocity 0.2\n";
         },
         "print walls force\n", 1, "", nullptr, false, nullptr, false},
        {"cylinder", Grn3d, Role::Model, None,
         [](const Frame &f) {
             // Balls 1 and 2 sit on the axis inside the cylinder with 0.03 to spare. Ball 5 starts
             // outside, its surface 0.5 from the axis.
             return Gravity(f) + "wall type cylinder id 13 end1 -1.5 0 0 end2 1.5 0 0 rad 0.43 0.43 kn 1e6 "
                                 "ks 1e6 friction 0.5 xvelocity 0.2\n";
         },
         "print walls force\n", 1, "", nullptr, false, nullptr, false},
        {"spiral", Grn3d, Role::Model, None,
         [](const Frame &f) {
             // The outer radius reaches up to z = -0.45, which is 0.05 under the lowest points of
             // the balls centred at z = 0. The point given before xspin lies on the spiral's own
             // axis.
             return Gravity(f) + "wall type spiral end1 -1.5 0 -0.9 end2 1.5 0 -0.9 radin 0.05 radout 0.45 "
                                 "pitch 0.5 kn 1e6 ks 1e6 friction 0.5 x 0 y 0 z -0.9 xspin 2\n";
         },
         "print walls force\n", 1, "", nullptr, false, nullptr, false},
        {"line", Grn2d, Role::Model, None,
         [](const Frame &f) {
             return Gravity(f) + "wall id 11 nodes -1.9 -0.41 1.9 -0.41 kn 1e6 ks 1e6 friction 0.5 "
                                 "xvelocity 0.2\n";
         },
         "print walls force\n", 1, "", nullptr, false, nullptr, false},
        {"circle", Grn2d, Role::Model, None,
         [](const Frame &f) {
             // Balls 1 and 2 start inside, reaching 0.799 of the 0.85 radius; the other three
             // start outside the circle.
             return Gravity(f) + "wall type circle id 12 center 0 0 rad 0.85 kn 1e6 ks 1e6 friction 0.5 "
                                 "xvelocity 0.2\n";
         },
         "print walls force\n", 1, "", nullptr, false, nullptr, false},
        {"callbacks", BothDimensions, Role::Model, None, Callbacks, "print v_calls\n", 1, "", nullptr, true,
         nullptr, true},
        {"histories", BothDimensions, Role::Model, None,
         [](const Frame &) -> std::string {
             // The order of these two history lines gives the numbers 1 and 2 that the listing
             // dumps.
             return "history nstep 10\nhistory ball xvelocity id 1\nhistory diagnostic muf\n";
         },
         "history dump 1 2\n", 1, "", nullptr, true, nullptr, false},
        {"measure", BothDimensions, Role::Model, None,
         [](const Frame &f) { return "measure id 1 " + f.At(0, 0, 0) + " radius 1\n"; }, "print measures 1\n",
         1, "", nullptr, true, nullptr, true},
        // An error raised in a callback at the start of step 60 where ball 5 lives: in a group, on one
        // process.
        {"failure", BothDimensions, Role::Model, None,
         [](const Frame &) -> std::string {
             // Step 60 falls inside the first leg of 120, where the test looks for the error. The
             // text must stay equal to the failure string in this row.
             return "define halt\n  if step = 60 then\n    if find_ball(5) # null then\n"
                    "      error = 'stop here'\n    end_if\n  end_if\nend\nset durvcall 12 halt\n";
         },
         "", 1, "", nullptr, true, "stop here", false},
        // The periodic model captured as a brick, repeated over two cells along x, each a rank's.
        {"brick", Grn3d, Role::Brick,
         [](const Frame &) -> std::string { return "set periodic on -2 2 -1 1 -1 1\n"; }, None, "", 2, "",
         nullptr, false, nullptr, true},
    };
    return table;
}

// The search is linear and the result refers into the static table. An unknown name throws, so a
// misspelt triple stops the test program while it is still listing its cases.
const Feature &FeatureNamed(const std::string &name) {
    for (const Feature &feature : Features())
        if (name == feature.name)
            return feature;
    throw std::invalid_argument("no feature " + name);
}

// A row applies when all its features are in the combination, so a pair's row covers triples
// containing it too. Any matching row puts the combination in the short budget. A row with a
// reason also holds back its check, and Check::All with a reason would skip the whole case.
const std::vector<Fault> &Faults() {
    // Contacts across a periodic face are made by the first step's wrap, after the commands that bond
    // the contacts or give them a model: the model moved inside the box has them at once. As designed
    // and documented (docs/model.md), not a fault to mend: the moved model is not compared.
    const char *const beforeTheWrap =
        "by design: commands before the first step miss the contacts across a periodic face";
    // Rows with a null reason hold nothing back and serve to keep their combinations in the short
    // budget. The coupled and periodic pair has two rows: one for the budget in both programs, one
    // that withholds the moved comparison in grn2d.
    static const std::vector<Fault> table = {
        {{"thermal", "periodic"}, BothDimensions, Check::All, nullptr},
        {{"coupled", "periodic"}, BothDimensions, Check::All, nullptr},
        {{"coupled", "periodic"}, Grn2d, Check::Moved, beforeTheWrap},
        {{"clumps", "group2"}, BothDimensions, Check::All, nullptr},
        {{"clumps", "group3"}, BothDimensions, Check::All, nullptr},
        {{"periodic", "cbond"}, BothDimensions, Check::Moved, beforeTheWrap},
        {{"periodic", "pbond"}, BothDimensions, Check::Moved, beforeTheWrap},
        {{"periodic", "burger"}, BothDimensions, Check::Moved, beforeTheWrap},
        {{"periodic", "visdamp"}, BothDimensions, Check::Moved, beforeTheWrap},
        {{"periodic", "hysdamp"}, BothDimensions, Check::Moved, beforeTheWrap},
        {{"periodic", "clumps"},
         BothDimensions,
         Check::Moved,
         "by design: a clump is a rigid body of its balls' own centres, not across a periodic face"},
        {{"group3", "histories"}, BothDimensions, Check::All, nullptr},
        {{"group3", "circle"}, Grn2d, Check::Group, nullptr},
        {{"restore", "group2"}, BothDimensions, Check::FailedRestore, nullptr},
        {{"restore", "group3"}, BothDimensions, Check::FailedRestore, nullptr},
        {{"restore", "wholegroup"}, BothDimensions, Check::FailedRestore, nullptr},
        {{"restore", "coupled"}, BothDimensions, Check::All, nullptr},
        {{"group2", "periodic"}, BothDimensions, Check::All, nullptr},
        {{"group3", "periodic"}, BothDimensions, Check::All, nullptr},
    };
    return table;
}

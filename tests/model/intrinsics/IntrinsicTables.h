/*
 * Holds the expected registration data of the model intrinsics, one array per group, and the
 * helper that compares an array with a stretch of the registry. A row's place in its array matters
 * as much as its contents, because the helper pairs rows with registry entries by position and
 * never searches by id or name. A caller walks the groups in registration order and moves the
 * start index on by the length of each group. Adding, removing or moving a row therefore shifts
 * the expected index of everything registered after it.
 */
#pragma once

#include "durv/runtime/DurvIntrinsic.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <iterator>

// The model intrinsic groups' tables as both programs register them: names, ids, argument counts,
// read-only and dimension flags, in registration order.
namespace intrinsictables {

// One row describes one intrinsic. The rows are filled by position in braces, so the order of
// these fields must stay as it is.
struct Expected {
    const char *name;
    // The id is not the registry index: ids have gaps and jump between groups, while indices run
    // on without a break.
    int32_t id;
    // Counts the object itself where there is one: b_x takes 1, the ball, and b_vpos takes 2, the
    // ball and a component index.
    uint8_t arguments;
    // 1 means that the intrinsic cannot be assigned to, not that reading it changes nothing:
    // pre_cycle has 1 and yet computes a timestep.
    uint8_t readOnly;
    // 0 leaves the intrinsic open in both dimensions, 2 restricts it to the two-dimensional
    // program and 3 to the three-dimensional one. A restricted row is still registered; the call
    // is what gets refused.
    uint8_t dimension;
};

// Being inline, the arrays can be included in several test sources and still be one object each.
// This one has 64 rows, so the group registered next starts at index 64. Id 1017 is left out, and
// the ids jump from 1057 to 1100 for the cell values at the end.
inline const Expected GeneralTable[] = {
    {"ball_head", 1000, 0, 1, 0},
    {"wall_head", 1001, 0, 1, 0},
    {"contact_head", 1002, 0, 1, 0},
    {"circ_head", 1003, 0, 1, 0},
    {"max_bid", 1004, 0, 1, 0},
    {"max_wid", 1005, 0, 1, 0},
    {"max_cid", 1006, 0, 1, 0},
    {"cycle", 1007, 0, 1, 0},
    {"step", 1008, 0, 1, 0},
    {"ccount", 1009, 0, 1, 0},
    {"gravx", 1010, 0, 0, 0},
    {"gravy", 1011, 0, 0, 0},
    {"gravz", 1012, 0, 0, 3},
    {"grav", 1013, 1, 0, 0},
    {"time", 1014, 0, 1, 0},
    {"tdel", 1015, 0, 1, 0},
    {"given_tdel", 1016, 0, 0, 0},
    {"safety_fac", 1018, 0, 0, 0},
    {"local_damp", 1019, 0, 0, 0},
    {"maddr", 1020, 1, 1, 0},
    {"e_kinetic", 1021, 0, 1, 0},
    {"e_friction", 1022, 0, 1, 0},
    {"e_strain", 1023, 0, 1, 0},
    {"e_bond", 1024, 0, 1, 0},
    {"e_body", 1025, 0, 1, 0},
    {"e_bound", 1026, 0, 1, 0},
    {"pre_cycle", 1027, 0, 1, 0},
    {"av_unbal", 1028, 0, 1, 0},
    {"max_unbal", 1029, 0, 1, 0},
    {"clump_head", 1030, 0, 1, 0},
    {"max_clid", 1031, 0, 1, 0},
    {"find_ball", 1032, 1, 1, 0},
    {"find_wall", 1033, 1, 1, 0},
    {"find_meas", 1034, 1, 1, 0},
    {"ball_near2", 1035, 2, 1, 2},
    {"ball_near3", 1036, 3, 1, 3},
    {"par_part", 1037, 1, 1, 0},
    {"av_cforce", 1038, 0, 1, 0},
    {"max_cforce", 1039, 0, 1, 0},
    {"inrange", 1040, 2, 1, 0},
    {"th_dtmax", 1041, 0, 0, 0},
    {"th_flag", 1042, 0, 0, 0},
    {"th_mflag", 1043, 0, 0, 0},
    {"th_safefac", 1044, 0, 0, 0},
    {"th_tdel", 1045, 0, 1, 0},
    {"th_time", 1046, 0, 0, 0},
    {"th_applydeltemp", 1047, 0, 1, 0},
    {"multi_installBrick", 1048, 2, 1, 0},
    {"multi_totBrick", 1049, 0, 1, 0},
    {"multi_totProc", 1050, 0, 1, 0},
    {"multi_thisProc", 1051, 0, 1, 0},
    {"multi_rootProc", 1052, 0, 1, 0},
    {"multi_numProc", 1053, 1, 1, 0},
    {"multi_BrickData", 1054, 2, 0, 0},
    {"multi_BrickType", 1055, 1, 1, 0},
    {"multi_FBrickData", 1056, 2, 0, 0},
    {"multi_putCodeInExtra", 1057, 1, 1, 0},
    {"cell_xnum", 1100, 0, 1, 0},
    {"cell_ynum", 1101, 0, 1, 0},
    {"cell_znum", 1102, 0, 1, 3},
    {"cell_size", 1103, 0, 1, 0},
    {"cell_xlow", 1104, 0, 1, 0},
    {"cell_ylow", 1105, 0, 1, 0},
    {"cell_zlow", 1106, 0, 1, 3},
};

// Ids run from 2000 to 2085 without 2002 and 2065, which makes 84 rows. Rotation shows how the
// dimension flag splits a quantity: b_rvel is the single value in 2D, while b_rxvel, b_ryvel,
// b_rzvel and b_vrvel are the 3D components.
inline const Expected BallTable[] = {
    {"b_next", 2000, 1, 1, 0},      {"b_clist", 2001, 1, 1, 0},   {"b_ctype", 2003, 1, 1, 0},
    {"b_xfix", 2004, 1, 0, 0},      {"b_yfix", 2005, 1, 0, 0},    {"b_zfix", 2006, 1, 0, 3},
    {"b_vfix", 2007, 2, 0, 0},      {"b_rxfix", 2008, 1, 0, 3},   {"b_ryfix", 2009, 1, 0, 3},
    {"b_rzfix", 2010, 1, 0, 3},     {"b_rfix", 2011, 1, 0, 2},    {"b_id", 2012, 1, 1, 0},
    {"b_x", 2013, 1, 1, 0},         {"b_y", 2014, 1, 1, 0},       {"b_z", 2015, 1, 1, 3},
    {"b_vpos", 2016, 2, 1, 0},      {"b_ux", 2017, 1, 0, 0},      {"b_uy", 2018, 1, 0, 0},
    {"b_uz", 2019, 1, 0, 3},        {"b_vu", 2020, 2, 0, 0},      {"b_xvel", 2021, 1, 0, 0},
    {"b_yvel", 2022, 1, 0, 0},      {"b_zvel", 2023, 1, 0, 3},    {"b_vvel", 2024, 2, 0, 0},
    {"b_rxvel", 2025, 1, 0, 3},     {"b_ryvel", 2026, 1, 0, 3},   {"b_rzvel", 2027, 1, 0, 3},
    {"b_rvel", 2028, 1, 0, 2},      {"b_xfob", 2029, 1, 1, 0},    {"b_yfob", 2030, 1, 1, 0},
    {"b_zfob", 2031, 1, 1, 3},      {"b_vfob", 2032, 2, 1, 0},    {"b_xfap", 2033, 1, 0, 0},
    {"b_yfap", 2034, 1, 0, 0},      {"b_zfap", 2035, 1, 0, 3},    {"b_vfap", 2036, 2, 0, 0},
    {"b_xmom", 2037, 1, 1, 3},      {"b_ymom", 2038, 1, 1, 3},    {"b_zmom", 2039, 1, 1, 3},
    {"b_mom", 2040, 1, 1, 2},       {"b_rad", 2041, 1, 0, 0},     {"b_mass", 2042, 1, 1, 0},
    {"b_realmass", 2043, 1, 1, 0},  {"b_moi", 2044, 1, 1, 0},     {"b_dens", 2045, 1, 0, 0},
    {"b_kn", 2046, 1, 0, 0},        {"b_ks", 2047, 1, 0, 0},      {"b_shearmod", 2048, 1, 0, 0},
    {"b_poiss", 2049, 1, 0, 0},     {"b_fric", 2050, 1, 0, 0},    {"b_ex", 2051, 1, 0, 0},
    {"del_ball", 2052, 1, 1, 0},    {"b_color", 2053, 1, 0, 0},   {"b_xmap", 2054, 1, 0, 3},
    {"b_ymap", 2055, 1, 0, 3},      {"b_zmap", 2056, 1, 0, 3},    {"b_map", 2057, 1, 0, 2},
    {"b_shared", 2058, 1, 1, 0},    {"b_type", 2059, 1, 1, 0},    {"b_rot", 2060, 1, 0, 2},
    {"b_damp", 2061, 1, 0, 0},      {"b_realmoi", 2062, 1, 1, 0}, {"b_clump", 2063, 1, 1, 0},
    {"b_cllist", 2064, 1, 1, 0},    {"b_extra", 2066, 2, 0, 0},   {"b_stress", 2067, 2, 1, 0},
    {"b_vrvel", 2068, 2, 0, 3},     {"b_vmom", 2069, 2, 1, 3},    {"b_vmap", 2070, 2, 0, 3},
    {"b_vrfix", 2071, 2, 0, 3},     {"b_xdisp", 2072, 1, 0, 0},   {"b_ydisp", 2073, 1, 0, 0},
    {"b_zdisp", 2074, 1, 0, 3},     {"b_vdisp", 2075, 2, 0, 0},   {"b_delete", 2076, 1, 1, 0},
    {"b_thexp", 2077, 1, 0, 0},     {"b_thfix", 2078, 1, 0, 0},   {"b_thpob", 2079, 1, 1, 0},
    {"b_thpsrc", 2080, 1, 0, 0},    {"b_thsheat", 2081, 1, 0, 0}, {"b_thtemp", 2082, 1, 0, 0},
    {"b_thdeltemp", 2083, 1, 0, 0}, {"b_perflag", 2084, 1, 1, 0}, {"b_perBall", 2085, 1, 1, 0},
};

// The rows are not sorted by id: 3101 to 3104 stand between 3004 and 3005, and 3050 comes before
// 3040. Sorting them would break the comparison, since the position is the registration order.
inline const Expected ContactTable[] = {
    {"c_next", 3000, 1, 1, 0},      {"c_ball1", 3001, 1, 1, 0},     {"c_ball2", 3002, 1, 1, 0},
    {"c_b1clist", 3003, 1, 1, 0},   {"c_b2clist", 3004, 1, 1, 0},   {"c_gobj1", 3101, 1, 1, 0},
    {"c_gobj2", 3102, 1, 1, 0},     {"c_go1clist", 3103, 1, 1, 0},  {"c_go2clist", 3104, 1, 1, 0},
    {"c_wseg", 3005, 1, 1, 2},      {"c_type", 3006, 1, 1, 0},      {"c_bflag", 3007, 1, 1, 0},
    {"c_broken", 3008, 1, 1, 0},    {"c_x", 3009, 1, 1, 0},         {"c_y", 3010, 1, 1, 0},
    {"c_z", 3011, 1, 1, 3},         {"c_vpos", 3012, 2, 1, 0},      {"c_nforce", 3013, 1, 0, 0},
    {"c_xsforce", 3014, 1, 0, 3},   {"c_ysforce", 3015, 1, 0, 3},   {"c_zsforce", 3016, 1, 0, 3},
    {"c_sforce", 3017, 1, 0, 2},    {"c_kn", 3018, 1, 1, 0},        {"c_ks", 3019, 1, 1, 0},
    {"c_hn", 3020, 1, 1, 0},        {"c_hs", 3021, 1, 1, 0},        {"c_fric", 3022, 1, 1, 0},
    {"c_nstrength", 3023, 1, 0, 0}, {"c_sstrength", 3024, 1, 0, 0}, {"c_ex", 3025, 1, 0, 0},
    {"c_pb", 3026, 1, 1, 0},        {"c_xun", 3027, 1, 1, 0},       {"c_yun", 3028, 1, 1, 0},
    {"c_zun", 3029, 1, 1, 3},       {"c_vun", 3030, 2, 1, 0},       {"c_jset", 3031, 1, 0, 0},
    {"c_slipwork", 3032, 1, 1, 0},  {"c_inhibit", 3033, 1, 0, 0},   {"c_prop", 3034, 2, 0, 0},
    {"c_model", 3035, 1, 0, 0},     {"c_extra", 3036, 2, 0, 0},     {"c_vsforce", 3037, 2, 0, 3},
    {"c_dampn", 3038, 1, 0, 0},     {"c_damps", 3039, 1, 0, 0},     {"c_dampnt", 3050, 1, 0, 0},
    {"c_thactive", 3040, 1, 0, 0},  {"c_thlen", 3041, 1, 1, 0},     {"c_thpipe", 3042, 1, 1, 0},
    {"c_thpow", 3043, 1, 1, 0},     {"c_thres", 3044, 1, 0, 0},     {"c_virtual", 3051, 1, 1, 0},
    {"c_installpb", 3052, 1, 1, 0},
};

// Every row here can be assigned, and the ids run from 5000 to 5018 without a gap. The group is
// registered before the measure group although its ids are higher.
inline const Expected BondTable[] = {
    {"pb_rad", 5000, 1, 0, 0},       {"pb_kn", 5001, 1, 0, 0},        {"pb_ks", 5002, 1, 0, 0},
    {"pb_nstrength", 5003, 1, 0, 0}, {"pb_sstrength", 5004, 1, 0, 0}, {"pb_nstress", 5005, 1, 0, 0},
    {"pb_sstress", 5006, 1, 0, 0},   {"pb_nforce", 5007, 1, 0, 0},    {"pb_xsforce", 5008, 1, 0, 3},
    {"pb_ysforce", 5009, 1, 0, 3},   {"pb_zsforce", 5010, 1, 0, 3},   {"pb_sforce", 5011, 1, 0, 2},
    {"pb_tmom", 5012, 1, 0, 3},      {"pb_xbmom", 5013, 1, 0, 3},     {"pb_ybmom", 5014, 1, 0, 3},
    {"pb_zbmom", 5015, 1, 0, 3},     {"pb_mom", 5016, 1, 0, 2},       {"pb_vsforce", 5017, 2, 0, 3},
    {"pb_vmom", 5018, 2, 0, 3},
};

// Tensor components with a 3 in their index are limited to 3D, while 11, 12, 21 and 22 are open to
// both dimensions. Only the position and the radius of a measure can be assigned; the measured
// values are read-only.
inline const Expected MeasureTable[] = {
    {"measure", 4000, 2, 1, 0}, {"m_coord", 4001, 1, 1, 0}, {"m_poros", 4002, 1, 1, 0},
    {"m_sfrac", 4003, 1, 1, 0}, {"m_s11", 4004, 1, 1, 0},   {"m_s12", 4005, 1, 1, 0},
    {"m_s21", 4006, 1, 1, 0},   {"m_s22", 4007, 1, 1, 0},   {"m_s13", 4008, 1, 1, 3},
    {"m_s31", 4009, 1, 1, 3},   {"m_s23", 4010, 1, 1, 3},   {"m_s32", 4011, 1, 1, 3},
    {"m_s33", 4012, 1, 1, 3},   {"m_ed11", 4013, 1, 1, 0},  {"m_ed12", 4014, 1, 1, 0},
    {"m_ed21", 4015, 1, 1, 0},  {"m_ed22", 4016, 1, 1, 0},  {"m_ed13", 4017, 1, 1, 3},
    {"m_ed31", 4018, 1, 1, 3},  {"m_ed23", 4019, 1, 1, 3},  {"m_ed32", 4020, 1, 1, 3},
    {"m_ed33", 4021, 1, 1, 3},  {"m_x", 4022, 1, 0, 0},     {"m_y", 4023, 1, 0, 0},
    {"m_z", 4024, 1, 0, 3},     {"m_vpos", 4025, 2, 0, 0},  {"m_rad", 4026, 1, 0, 0},
    {"m_id", 4027, 1, 1, 0},    {"m_next", 4028, 1, 1, 0},
};

// Velocities, linear and angular, and cl_extra can be assigned; positions, forces and moments are
// read-only.
inline const Expected ClumpTable[] = {
    {"cl_add", 6000, 2, 1, 0},   {"cl_rel", 6001, 2, 1, 0},   {"cl_id", 6002, 1, 1, 0},
    {"cl_next", 6003, 1, 1, 0},  {"cl_list", 6004, 1, 1, 0},  {"cl_x", 6005, 1, 1, 0},
    {"cl_y", 6006, 1, 1, 0},     {"cl_z", 6007, 1, 1, 3},     {"cl_pos", 6008, 2, 1, 0},
    {"cl_xfob", 6009, 1, 1, 0},  {"cl_yfob", 6010, 1, 1, 0},  {"cl_zfob", 6011, 1, 1, 3},
    {"cl_vfob", 6012, 2, 1, 0},  {"cl_extra", 6013, 2, 0, 0}, {"cl_vpos", 6014, 2, 1, 0},
    {"cl_xvel", 6015, 1, 0, 0},  {"cl_yvel", 6016, 1, 0, 0},  {"cl_zvel", 6017, 1, 0, 3},
    {"cl_vvel", 6018, 2, 0, 0},  {"cl_rxvel", 6019, 1, 0, 3}, {"cl_ryvel", 6020, 1, 0, 3},
    {"cl_rzvel", 6021, 1, 0, 3}, {"cl_rvel", 6022, 1, 0, 2},  {"cl_vrvel", 6023, 2, 0, 3},
    {"cl_mom", 6024, 1, 1, 2},   {"cl_xmom", 6025, 1, 1, 3},  {"cl_ymom", 6026, 1, 1, 3},
    {"cl_zmom", 6027, 1, 1, 3},  {"cl_vmom", 6028, 2, 1, 3},
};

// From w_id to w_color the ids are those of the matching ball intrinsics plus 6000, for example
// b_kn 2046 and w_kn 8046. Ball ids without a wall counterpart leave the gaps, such as 8033 to
// 8045. From 8064 on the numbering no longer follows the balls.
inline const Expected WallTable[] = {
    {"w_next", 8000, 1, 1, 0},   {"w_clist", 8001, 1, 1, 0},   {"w_id", 8012, 1, 1, 0},
    {"w_x", 8013, 1, 1, 0},      {"w_y", 8014, 1, 1, 0},       {"w_z", 8015, 1, 1, 3},
    {"w_pos", 8016, 2, 1, 0},    {"w_ux", 8017, 1, 0, 0},      {"w_uy", 8018, 1, 0, 0},
    {"w_uz", 8019, 1, 0, 3},     {"w_vu", 8020, 2, 0, 0},      {"w_xvel", 8021, 1, 0, 0},
    {"w_yvel", 8022, 1, 0, 0},   {"w_zvel", 8023, 1, 0, 3},    {"w_vvel", 8024, 2, 0, 0},
    {"w_xfob", 8029, 1, 1, 0},   {"w_yfob", 8030, 1, 1, 0},    {"w_zfob", 8031, 1, 1, 3},
    {"w_vfob", 8032, 2, 1, 0},   {"w_kn", 8046, 1, 0, 0},      {"w_ks", 8047, 1, 0, 0},
    {"w_fric", 8050, 1, 0, 0},   {"w_ex", 8051, 1, 0, 0},      {"del_wall", 8052, 1, 1, 0},
    {"w_color", 8053, 1, 0, 0},  {"w_flist", 8064, 1, 1, 3},   {"w_wlist", 8065, 1, 1, 2},
    {"w_extra", 8066, 2, 0, 0},  {"w_fix", 8067, 1, 0, 2},     {"w_delete", 8068, 1, 1, 0},
    {"w_rxvel", 8069, 1, 0, 3},  {"w_ryvel", 8070, 1, 0, 3},   {"w_rzvel", 8071, 1, 0, 3},
    {"w_rvel", 8072, 1, 0, 2},   {"w_vrvel", 8073, 2, 0, 3},   {"w_xmom", 8074, 1, 1, 3},
    {"w_ymom", 8075, 1, 1, 3},   {"w_zmom", 8076, 1, 1, 3},    {"w_mom", 8077, 1, 1, 2},
    {"w_vmom", 8078, 2, 1, 3},   {"w_type", 8079, 1, 1, 0},    {"w_radvel", 8090, 1, 0, 3},
    {"w_radfob", 8091, 1, 1, 3}, {"w_radend1", 8092, 1, 0, 3}, {"w_radend2", 8093, 1, 0, 3},
};

// All rows carry dimension 2, so in the 3D program these intrinsics are registered and take up
// indices, but a call to them ends in an error.
inline const Expected WallsegTable[] = {
    {"ws_next", 7000, 1, 1, 2}, {"ws_prev", 7001, 1, 1, 2}, {"ws_x", 7002, 1, 1, 2},
    {"ws_y", 7003, 1, 1, 2},    {"ws_xvel", 7004, 1, 0, 2}, {"ws_yvel", 7005, 1, 0, 2},
    {"ws_xun", 7006, 1, 1, 2},  {"ws_yun", 7007, 1, 1, 2},  {"ws_length", 7008, 1, 1, 2},
    {"ws_ux", 7009, 1, 0, 2},   {"ws_uy", 7010, 1, 0, 2},
};

// The normal components are read-only here, and no row is tied to a dimension.
inline const Expected WallfaceTable[] = {
    {"wf_next", 7100, 1, 1, 0}, {"wf_id", 7101, 1, 1, 0},  {"wf_xun", 7102, 1, 1, 0},
    {"wf_yun", 7103, 1, 1, 0},  {"wf_zun", 7104, 1, 1, 0},
};

// The group for three dimensions: cell_list takes three cell indices. Its names and ids are the
// same as in the plane table below, and only the cell_list row differs.
inline const Expected CellTable[] = {
    {"cell_list", 9100, 3, 1, 3},
    {"cell_next", 9101, 1, 1, 0},
    {"cell_obj", 9102, 1, 1, 0},
};

// grn2d's cell group: "cell_list" takes the two indices of the plane.
inline const Expected PlaneCellTable[] = {
    {"cell_list", 9100, 2, 1, 2},
    {"cell_next", 9101, 1, 1, 0},
    {"cell_obj", 9102, 1, 1, 0},
};

// Compares count registry entries, beginning at index first, with the rows of the table. The
// function has to return void because the ASSERT macro leaves it with a plain return; the caller
// then goes on with its next group.
inline void ExpectRegistered(const IntrinsicRegistry &registry, int32_t first, const Expected *table,
                             int32_t count, const char *category) {
    // Row i belongs to registry index first + i. With first = 64 for the ball group, b_next is
    // expected at 64 and b_clist at 65.
    for (int32_t i = 0; i < count; ++i) {
        const DurvIntrinsic *intrinsic = registry.At(first + i);
        // Ends the comparison of this group if the registry has no entry at the index, since the
        // lines below read through the pointer.
        ASSERT_NE(intrinsic, nullptr);
        const Expected &row = table[i];
        // Compares the characters, not the pointers. If a row is missing or misplaced, this check
        // fails first and shows both names, and the messages below name the expected row.
        EXPECT_STREQ(intrinsic->name.Text(), row.name);
        EXPECT_STREQ(intrinsic->name.Category(), category) << row.name;
        EXPECT_EQ(intrinsic->id, row.id) << row.name;
        EXPECT_EQ(intrinsic->argumentCount, row.arguments) << row.name;
        EXPECT_EQ(intrinsic->readOnly, row.readOnly) << row.name;
        EXPECT_EQ(intrinsic->dimension, row.dimension) << row.name;
        // Id 2067 is b_stress, the one row expected to declare argument kinds; for the others the
        // text must be empty.
        EXPECT_STREQ(intrinsic->argumentKinds.Text(), row.id == 2067 ? "va" : "") << row.name;
    }
}

// A group's table with its length and category.
struct Group {
    // Not owned. It points at one of the arrays above, which live as long as the program.
    const Expected *table;
    // Has to travel with the pointer, which no longer knows the length of the array.
    int32_t count;
    // The text every intrinsic of the group must report as its category.
    const char *category;
};

// Takes the array by reference so that the compiler supplies its length: CellTable gives a count
// of 3. A plain pointer does not compile here, so a wrong length cannot slip in.
template <std::size_t N> Group GroupOf(const Expected (&table)[N], const char *category) {
    return {table, int32_t(N), category};
}

} // namespace intrinsictables

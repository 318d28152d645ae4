/*
 * Ties each intrinsic name of walls, wall segments and wall faces to a numeric id, and gives each
 * group its category text. The tables feed the Make functions in WallIntrinsic.cpp, and the wall
 * and face ids select the quantity in Get and Set there, so a name, its id and its case must
 * change together.
 */
#pragma once

#include "model/intrinsics/ModelIntrinsic.h"

// The rows of the wall, wall-segment and wall-face groups, which both programs register.
namespace wallintrinsic {

inline const char *const WallCategory = "GRN Wall DURV Intrinsic";
inline const char *const WallsegCategory = "GRN Wallseg DURV Intrinsic";
inline const char *const WallfaceCategory = "GRN Wallface DURV Intrinsic";

// An id without a value of its own is one more than the id before, so an enumerator put in the
// middle shifts those after it up to the next explicit value: WExtra is 8064 + 2 = 8066.
enum WallId : int32_t {
    WNext = 8000,
    WClist,
    WId = 8012,
    WX,
    WY,
    WZ,
    WPos,
    WUx,
    WUy,
    WUz,
    WVu,
    WXvel,
    WYvel,
    WZvel,
    WVvel,
    WXfob = 8029,
    WYfob,
    WZfob,
    WVfob,
    WKn = 8046,
    WKs,
    WFric = 8050,
    WEx,
    DelWall,
    WColor,
    WFlist = 8064,
    WWlist,
    WExtra,
    WFix,
    WDelete,
    WRxvel,
    WRyvel,
    WRzvel,
    // Comes right after the triple 8069 to 8071; the component lookup covers just three ids, so it
    // does not take 8072 for a component of the spin.
    WRvel,
    WVrvel,
    WXmom,
    WYmom,
    WZmom,
    WMom,
    WVmom,
    WType,
    WRadvel = 8090,
    WRadfob,
    WRadend1,
    WRadend2,
};

// The number after the id is 2 just in the rows where Get or Set reads a second argument: the
// component for w_pos and the "v" names, and the argument that picks the value for w_extra.
inline const ModelIntrinsicRow WallRows[] = {
    {"w_next", WNext, 1, 1, 0},
    {"w_clist", WClist, 1, 1, 0},
    {"w_id", WId, 1, 1, 0},
    {"w_x", WX, 1, 1, 0},
    {"w_y", WY, 1, 1, 0},
    {"w_z", WZ, 1, 1, 3},
    {"w_pos", WPos, 2, 1, 0},
    {"w_ux", WUx, 1, 0, 0},
    {"w_uy", WUy, 1, 0, 0},
    {"w_uz", WUz, 1, 0, 3},
    {"w_vu", WVu, 2, 0, 0},
    {"w_xvel", WXvel, 1, 0, 0},
    {"w_yvel", WYvel, 1, 0, 0},
    {"w_zvel", WZvel, 1, 0, 3},
    {"w_vvel", WVvel, 2, 0, 0},
    {"w_xfob", WXfob, 1, 1, 0},
    {"w_yfob", WYfob, 1, 1, 0},
    {"w_zfob", WZfob, 1, 1, 3},
    {"w_vfob", WVfob, 2, 1, 0},
    {"w_kn", WKn, 1, 0, 0},
    {"w_ks", WKs, 1, 0, 0},
    {"w_fric", WFric, 1, 0, 0},
    {"w_ex", WEx, 1, 0, 0},
    {"del_wall", DelWall, 1, 1, 0},
    {"w_color", WColor, 1, 0, 0},
    {"w_flist", WFlist, 1, 1, 3},
    {"w_wlist", WWlist, 1, 1, 2},
    {"w_extra", WExtra, 2, 0, 0},
    {"w_fix", WFix, 1, 0, 2},
    {"w_delete", WDelete, 1, 1, 0},
    {"w_rxvel", WRxvel, 1, 0, 3},
    {"w_ryvel", WRyvel, 1, 0, 3},
    {"w_rzvel", WRzvel, 1, 0, 3},
    {"w_rvel", WRvel, 1, 0, 2},
    {"w_vrvel", WVrvel, 2, 0, 3},
    {"w_xmom", WXmom, 1, 1, 3},
    {"w_ymom", WYmom, 1, 1, 3},
    {"w_zmom", WZmom, 1, 1, 3},
    {"w_mom", WMom, 1, 1, 2},
    {"w_vmom", WVmom, 2, 1, 3},
    {"w_type", WType, 1, 1, 0},
    {"w_radvel", WRadvel, 1, 0, 3},
    {"w_radfob", WRadfob, 1, 1, 3},
    {"w_radend1", WRadend1, 1, 0, 3},
    {"w_radend2", WRadend2, 1, 0, 3},
};

enum WallsegId : int32_t {
    WsNext = 7000,
    WsPrev,
    WsX,
    WsY,
    WsXvel,
    WsYvel,
    WsXun,
    WsYun,
    WsLength,
    WsUx,
    WsUy
};

// WallsegIntrinsic has an empty Get and Set, so these rows supply names and ids but no case reads
// them.
inline const ModelIntrinsicRow WallsegRows[] = {
    {"ws_next", WsNext, 1, 1, 2}, {"ws_prev", WsPrev, 1, 1, 2}, {"ws_x", WsX, 1, 1, 2},
    {"ws_y", WsY, 1, 1, 2},       {"ws_xvel", WsXvel, 1, 0, 2}, {"ws_yvel", WsYvel, 1, 0, 2},
    {"ws_xun", WsXun, 1, 1, 2},   {"ws_yun", WsYun, 1, 1, 2},   {"ws_length", WsLength, 1, 1, 2},
    {"ws_ux", WsUx, 1, 0, 2},     {"ws_uy", WsUy, 1, 0, 2},
};

enum WallfaceId : int32_t { WfNext = 7100, WfId, WfXun, WfYun, WfZun };

inline const ModelIntrinsicRow WallfaceRows[] = {
    {"wf_next", WfNext, 1, 1, 0}, {"wf_id", WfId, 1, 1, 0},   {"wf_xun", WfXun, 1, 1, 0},
    {"wf_yun", WfYun, 1, 1, 0},   {"wf_zun", WfZun, 1, 1, 0},
};

} // namespace wallintrinsic

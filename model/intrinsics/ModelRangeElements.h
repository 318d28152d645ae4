#pragma once

// grn3d's model range elements "radius", "group", "id", "jset" and "color", after the generic ones.
void RegisterModelRangeElements();

class BallGroup;
class RangeElement;

// The group of a "group" element (type id 101), null for another element; setting it.
BallGroup *RangeElementGroup(const RangeElement &element);
void SetRangeElementGroup(RangeElement &element, BallGroup *group);

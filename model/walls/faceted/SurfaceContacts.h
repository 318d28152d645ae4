#pragma once

class Ball;
class Body;
class Contact;
struct WallSurface;

// The contacts of a ball with a faceted surface (of a flat wall or an old wall): one for each face, edge
// or vertex the ball touches, so that a ball in a valley between two faces of one wall is held by both,
// each contact with its own shear force. Not for the infinite plane, which has one element.

// Makes a contact for each element the ball touches that no contact of the ball with the wall keeps;
// first drops a contact whose element the ball has left without a free one to take, or whose element
// another contact keeps (one a call: the callback of a deletion may change the contacts). A bonded
// contact, or one with a parallel bond, stays.
void UpdateSurfaceContacts(Body &wall, const WallSurface &surface, Ball &ball);
// A contact whose ball has left the region of its element takes the first element the ball touches that
// no other contact of the ball with the wall keeps; kind 0 and null when there is none.
void TakeFreeElement(const WallSurface &surface, Contact &contact);

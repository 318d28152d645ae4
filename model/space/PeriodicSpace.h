#pragma once

// The periodic update of every ball that is not an image: masters make, move and drop their images,
// and a master that has left the box hands its role to the image inside it.
void PeriodicWrap();

#pragma once

class GraphicsDevice;

// What the menus' print commands share.

// For a device that writes files the output file is asked first (titled after the device) and
// becomes the hardcopy output file; false when the question was cancelled.
bool AskHardcopyFile();
// The device becomes the hardcopy device, its drawing style moving with it.
void SelectHardcopyDevice(GraphicsDevice *device);

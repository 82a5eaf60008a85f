#pragma once

// Installs the platform layer's media control interface as the CD-audio
// unit's device.
void InstallCdAudioDevice();

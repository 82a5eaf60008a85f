#pragma once

// The Sufami Turbo: an adapter for two small cassettes.  Its BIOS (256 KB from
// the save folder) goes in front of the cassette images.
bool SufamiLoadBios();

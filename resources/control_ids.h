#pragma once

// The ids of the program's dialogs and of their controls, one name per
// number: the dialog tables (resources/dialogs.cpp) build the controls under
// these ids, and the settings pages and the Open ROM dialog find them by the
// same names.  A page's English and Japanese dialogs carry the same controls
// under the same ids.  Ids are unique within a dialog, not across dialogs:
// 1017 is "SixteenBit" on the SNES Emulation page and a function slot's
// capture box on the Controller page.  Texts that are no control of their
// own take plat::IDC_STATIC.

// --- Dialogs -----------------------------------------------------------------

// The five pages of the settings sheet in page order, and the child template
// of the Open ROM dialog, each in English and in Japanese.
constexpr int IDD_DISPLAY_SOUND = 113;
constexpr int IDD_DISPLAY_SOUND_JA = 109;
constexpr int IDD_EMULATION = 111;
constexpr int IDD_EMULATION_JA = 126;
constexpr int IDD_CONTROLLER = 112;
constexpr int IDD_CONTROLLER_JA = 108;
constexpr int IDD_FOLDERS = 105;
constexpr int IDD_FOLDERS_JA = 110;
constexpr int IDD_OTHER = 124;
constexpr int IDD_OTHER_JA = 102;
constexpr int IDD_OPEN_ROM = 121;
constexpr int IDD_OPEN_ROM_JA = 120;

// The pad drawn on the Controller page.
constexpr int IDB_CONTROLLER_PICTURE = 103;

// --- Settings page (display and sound) ---------------------------------------

constexpr int IDC_SOUND_MODE = 1052;    // combo: SoundMode, one of 24 rate and format pairs
constexpr int IDC_BUFFER_LENGTH = 1055; // combo: SoundBufferLength, 2^entry blocks
constexpr int IDC_MIX_INTERVAL = 1056;  // combo: SoundMixInterval, 10 x (entry + 1) ms
// The radio buttons of the double-rendering filters.
constexpr int IDC_FILTER_HARDWARE_X2 = 1108;
constexpr int IDC_FILTER_SOFTWARE_X2 = 1107;
constexpr int IDC_FILTER_SCANLINES = 1067;
constexpr int IDC_FILTER_SUPER_EAGLE = 1022;
constexpr int IDC_FILTER_2XSAI = 1023;
constexpr int IDC_FILTER_SUPER_2XSAI = 1024;
constexpr int IDC_FILTER_SCALE_2XSAI = 1031;
constexpr int IDC_FILTER_TV_MODE = 1068;
constexpr int IDC_FILTER_HQ2X = 1069;
constexpr int IDC_FILTER_LQ2X = 1070;
// The DirectDraw check boxes.
constexpr int IDC_DIRECT_SCREEN = 1116;     // DirectScreenRendering
constexpr int IDC_NO_HARDWARE_SCALE = 1152; // DisableHardwareScale
constexpr int IDC_FORCE_CLIPPER = 1106;     // ForceWindowedDirectDrawClipper
constexpr int IDC_DOUBLE_BUFFERING = 1109;
constexpr int IDC_OFFSCREEN_VRAM = 1115;
constexpr int IDC_BACKBUFFER_VRAM = 1114;
constexpr int IDC_PRIORITY_CLASS = 1150;  // combo: the process's priority class
constexpr int IDC_THREAD_PRIORITY = 1151; // combo: the GUI thread's priority

// --- SNES Emulation page -----------------------------------------------------

// Sound.
constexpr int IDC_APU_ENABLED = 1122;
constexpr int IDC_INTERPOLATED_SOUND = 1054;
constexpr int IDC_REVERSE_STEREO = 1126;
constexpr int IDC_SOUND_SYNC = 1127;
constexpr int IDC_MASTER_VOLUME = 1125; // ticked: DisableMasterVolume 0
constexpr int IDC_SOUND_ENVELOPE_HEIGHT_READING = 1123;
constexpr int IDC_SOUND_SKIP_METHOD = 1135; // combo: "CPU wait skip style"
// CPU and timing.
constexpr int IDC_IDLE_LOOP_SKIP = 1128;       // "Speed hack (Shutdown)"
constexpr int IDC_SKIP_FRAMES = 1144;          // combo: automatic, then 0-9 frames
constexpr int IDC_AUTO_MAX_SKIP_FRAMES = 1145; // combo: "Max 0" to "Max 10"
constexpr int IDC_CYCLES_PERCENTAGE = 1146;    // edit: 1-199
constexpr int IDC_NTSC_TIMING = 1147;          // edit: ms per frame
constexpr int IDC_PAL_TIMING = 1148;           // edit: ms per frame
// Graphics.
constexpr int IDC_GFX_ENGINE2 = 1100; // "Use customized GFX engine"
constexpr int IDC_SIXTEEN_BIT = 1017;
constexpr int IDC_TRANSPARENCY = 1025;
constexpr int IDC_BG_LAYERING = 1026;
constexpr int IDC_HDMA = 1136;            // ticked: DisableHDMA 0
constexpr int IDC_GRAPHIC_WINDOWS = 1137; // ticked: DisableGraphicWindows 0
constexpr int IDC_HIRES = 1030;
constexpr int IDC_MODE7_INTERPOLATE = 1066;
constexpr int IDC_VSYNC = 1029; // wait_for_vsync
// Controller devices.
constexpr int IDC_PLUGGED_DEVICE = 1138; // combo: DefaultPlugedInputDevice among the allowed ones
constexpr int IDC_JOY_READ_RATE = 1143;  // combo: "interval scan", 1, 2, 4 or 8 frames
constexpr int IDC_MOUSE = 1139;
constexpr int IDC_SUPERSCOPE = 1140;
constexpr int IDC_MULTIPLAYER5 = 1141;
constexpr int IDC_JUSTIFIER = 1142;
constexpr int IDC_AUTO_SAVE_DELAY = 1172; // edit: seconds, 0 for never

// --- Controller page ---------------------------------------------------------

constexpr int IDC_PAD_SHOWN = 1000;        // combo: "Joypad #1" to "Joypad #5"
constexpr int IDC_PAD_ENABLED = 1001;      // "Enable"
constexpr int IDC_JOYSTICK_POLLING = 1117; // combo: "WindowsAPI" or "DirectInput"
// The capture boxes of the pad shown, one per button.
constexpr int IDC_KEY_UP = 1002;
constexpr int IDC_KEY_DOWN = 1003;
constexpr int IDC_KEY_LEFT = 1004;
constexpr int IDC_KEY_RIGHT = 1005;
constexpr int IDC_KEY_Y = 1006;
constexpr int IDC_KEY_A = 1007;
constexpr int IDC_KEY_B = 1008;
constexpr int IDC_KEY_X = 1009;
constexpr int IDC_KEY_R = 1010;
constexpr int IDC_KEY_SELECT = 1011;
constexpr int IDC_KEY_START = 1012;
constexpr int IDC_KEY_L = 1013;
// The "Turbo" check boxes beside them.
constexpr int IDC_TURBO_SELECT = 1032;
constexpr int IDC_TURBO_START = 1033;
constexpr int IDC_TURBO_B = 1034;
constexpr int IDC_TURBO_A = 1035;
constexpr int IDC_TURBO_Y = 1036;
constexpr int IDC_TURBO_X = 1037;
constexpr int IDC_TURBO_R = 1038;
constexpr int IDC_TURBO_DOWN = 1039;
constexpr int IDC_TURBO_RIGHT = 1040;
constexpr int IDC_TURBO_LEFT = 1041;
constexpr int IDC_TURBO_UP = 1042;
constexpr int IDC_TURBO_L = 1043;
// The twelve mapped-function slots (0-11) in capture order: the slot's
// capture box and the combo of its function.
inline constexpr int IDC_SLOT_KEYS[12] = {1014, 1016, 1017, 1015, 1164, 1165,
                                          1166, 1167, 1168, 1169, 1170, 1171};
inline constexpr int IDC_SLOT_FUNCTIONS[12] = {1118, 1120, 1121, 1122, 1156, 1157,
                                               1158, 1159, 1160, 1161, 1162, 1163};

// --- File Directory page -----------------------------------------------------

// The read-only edits that show the folders, and the "Reference" buttons
// that browse for them.
constexpr int IDC_ROM_FOLDER = 1033;
constexpr int IDC_SAVE_FOLDER = 1034;       // SnapShotDirectory
constexpr int IDC_SCREENSHOT_FOLDER = 1035; // ScreenShotDirectory
constexpr int IDC_SPC_FOLDER = 1036;        // SPCDumpDirectory
constexpr int IDC_BROWSE_ROM_FOLDER = 1038;
constexpr int IDC_BROWSE_SAVE_FOLDER = 1039;
constexpr int IDC_BROWSE_SCREENSHOT_FOLDER = 1040;
constexpr int IDC_BROWSE_SPC_FOLDER = 1041;

// --- Other page --------------------------------------------------------------

// The radio buttons of SaveImagefileFormat 0-3.
constexpr int IDC_FORMAT_BMP = 1094;
constexpr int IDC_FORMAT_PCX = 1095;
constexpr int IDC_FORMAT_GIF = 1096;
constexpr int IDC_FORMAT_PNG = 1097;
constexpr int IDC_REDUCE_TO_256 = 1102; // ReduceTheColorTo256, always greyed
constexpr int IDC_REDUCE_TO_256_IF_WITHIN = 1101;
constexpr int IDC_HIRES_STRETCH = 1103; // ImagefileHiresStretch
constexpr int IDC_RLE_COMPRESSION = 1153;
constexpr int IDC_DISPLAY_SCREEN_BUFFER_ALL = 1121;
constexpr int IDC_USE_CDDA = 1154;
constexpr int IDC_CD_DRIVE = 1155; // combo: CDDrv, "A:" to "Z:"
constexpr int IDC_NORMAL_SNAP = 1173;
constexpr int IDC_SDD1_PACK = 1174;
constexpr int IDC_DISABLE_IRQ_CYCLE_COUNT = 1175;

// --- Open ROM dialog ---------------------------------------------------------

// The combos that force how the next image loads.
constexpr int IDC_MEMORY_TYPE = 1075; // LoROM or HiROM
constexpr int IDC_INTERLEAVE = 1076;
constexpr int IDC_VIDEO = 1077;   // PAL or NTSC
constexpr int IDC_HEADER = 1078;  // copier header
constexpr int IDC_APU_RAM = 1112; // the sound RAM's power-on value

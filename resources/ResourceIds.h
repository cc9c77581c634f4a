#pragma once

// Identifiers of the program's resources, menu commands and setup controls. Code refers to the resources
// only through these values, so each one must match the id under which Resources.cpp registers it.

// Resources.
inline constexpr int IDR_MAINMENU = 102;
inline constexpr int IDD_ABOUT = 103;
inline constexpr int IDB_TANK_DOWN = 105;
inline constexpr int IDB_TANK_LEFT = 106;
inline constexpr int IDB_TANK_RIGHT = 107;
inline constexpr int IDB_TANK_UP = 108;

// Menu commands.
inline constexpr int ID_HELP_ABOUT = 40003;
inline constexpr int ID_GAME_NEW = 40004;
inline constexpr int ID_GAME_EXIT = 40005;
inline constexpr int ID_GAME_END = 40007;

// Controls of the setup panel: a direction button and its key box for each direction, then the start button.
inline constexpr int IDC_LEFT_BUTTON = 10100;
inline constexpr int IDC_LEFT_KEY = 10101;
inline constexpr int IDC_UP_BUTTON = 10102;
inline constexpr int IDC_UP_KEY = 10103;
inline constexpr int IDC_RIGHT_BUTTON = 10104;
inline constexpr int IDC_RIGHT_KEY = 10105;
inline constexpr int IDC_DOWN_BUTTON = 10106;
inline constexpr int IDC_DOWN_KEY = 10107;
inline constexpr int IDC_START_BUTTON = 10110;

// The rows both address forms lay out alike (portrait frame, landscape frame); each form adds
// its Save button's row.
// Thread rule: constant data.
#pragma once

// The form's rows in the panel, and the picker with its bar in the content pane.
#define MALL_ADDRESS_FORM_ROWS                                        \
    {"panel", {96, 70, 550, 560}, {96, 23, 550, 560}},                \
        {"nameCaption", {45, 83, 130, 40}, {45, 83, 130, 40}},        \
        {"nameInfo", {180, 80, 280, 47}, {180, 80, 280, 47}},         \
        {"phoneCaption", {45, 153, 130, 40}, {45, 153, 130, 40}},     \
        {"phoneNumber", {180, 150, 280, 47}, {180, 150, 280, 47}},    \
        {"locationCaption", {45, 223, 130, 40}, {45, 223, 130, 40}},  \
        {"selectProvince", {180, 220, 280, 47}, {180, 220, 280, 47}}, \
        {"addressCaption", {45, 293, 130, 40}, {45, 293, 130, 40}},   \
        {"addressInfo", {180, 290, 280, 47}, {180, 290, 280, 47}},    \
        {"postCaption", {45, 363, 130, 40}, {45, 363, 130, 40}},      \
        {"postNumber", {180, 360, 280, 47}, {180, 360, 280, 47}},     \
        {"toolBar", {0, 600, 742, 44}, {0, 346, 742, 44}},            \
        {"cancelItem", {6, 6, 60, 32}, {6, 6, 60, 32}},               \
        {"confirmItem", {676, 6, 60, 32}, {676, 6, 60, 32}}, {        \
        "picker", {0, 644, 742, 216}, {                               \
            0, 390, 742, 216                                          \
        }                                                             \
    }

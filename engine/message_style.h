#pragma once

namespace titrex {

// Message-box styles: an icon, a button set and the default button, added
// together as the platform's flags. Answers are the button pressed.
inline constexpr int kIconNone = 0;
inline constexpr int kIconStop = 16;
inline constexpr int kIconQuestion = 32;
inline constexpr int kIconExclamation = 48;
inline constexpr int kIconInformation = 64;
inline constexpr int kIconMask = 0xF0;

inline constexpr int kButtonsOk = 0;
inline constexpr int kButtonsYesNoCancel = 3;
inline constexpr int kButtonsYesNo = 4;
inline constexpr int kButtonsRetryCancel = 5;
inline constexpr int kButtonsMask = 0x0F;

inline constexpr int kDefaultButton2 = 256;

inline constexpr int kStyleOk = kIconNone + kButtonsOk;
inline constexpr int kStyleExclamationOk = kIconExclamation + kButtonsOk;        // 48
inline constexpr int kStyleInformationOk = kIconInformation + kButtonsOk;        // 64
inline constexpr int kStyleStopOk = kIconStop + kButtonsOk;                      // 16
inline constexpr int kStyleRetryCancel = kIconExclamation + kButtonsRetryCancel;  // 53
inline constexpr int kStyleQuestionYesNoCancel = kIconQuestion + kButtonsYesNoCancel;  // 35
inline constexpr int kStyleQuestionYesNo = kIconQuestion + kButtonsYesNo;              // 36

inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerRetry = 4;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

}  // namespace titrex

#pragma once

namespace titrex {

// Message boxes as the platform's message-box flags: a style is an icon
// plus a button set (plus, optionally, the second button as default); an
// answer is the button pressed.
inline constexpr int kIconStop = 16;
inline constexpr int kIconQuestion = 32;
inline constexpr int kIconExclamation = 48;
inline constexpr int kIconInformation = 64;

inline constexpr int kButtonsOk = 0;
inline constexpr int kButtonsYesNoCancel = 3;
inline constexpr int kButtonsYesNo = 4;
inline constexpr int kButtonsRetryCancel = 5;

inline constexpr int kSecondButtonDefault = 256;

inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerRetry = 4;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

// The styles the program shows.
inline constexpr int kStyleExclamationOk = kIconExclamation + kButtonsOk;                                    // 48
inline constexpr int kStyleInformationOk = kIconInformation + kButtonsOk;                                    // 64
inline constexpr int kStyleStopOk = kIconStop + kButtonsOk;                                                  // 16
inline constexpr int kStyleExclamationRetryCancel = kIconExclamation + kButtonsRetryCancel;                  // 53
inline constexpr int kStyleQuestionYesNoCancel = kIconQuestion + kButtonsYesNoCancel;                        // 35
inline constexpr int kStyleQuestionYesNoCancelNoDefault = kStyleQuestionYesNoCancel + kSecondButtonDefault;  // 291
inline constexpr int kStyleQuestionYesNo = kIconQuestion + kButtonsYesNo;                                    // 36

}  // namespace titrex

/*
 * Carries the platform and view calls of the C++ logic over to the page's JavaScript. Most calls
 * return at once, but the message and input boxes suspend the C++ code until the page's promise is
 * settled. A timer runs in two halves: startTimer keeps the callback under a number and hands that
 * number to the page, and timerDue runs the callback when the number comes back. Saving is split
 * likewise, as saveFileDialog only notes a name, which takeSaveTarget hands out once.
 */
#include "web/browser_platform.h"

#include <emscripten.h>

#include <cstdlib>

#include "web/message_buttons.h"
#include "web/print_markup.h"

// The page's side of each call: web/page/titrex.js defines TitrexPage.

// clang-format off
EM_ASYNC_JS(int, titrexPageMessageBox, (const char* text, const char* title, int icon, const char* buttons,
                                        int defaultButton), {
    return await TitrexPage.messageBox(UTF8ToString(text), UTF8ToString(title), icon, UTF8ToString(buttons),
                                       defaultButton);
});

// The answer is copied into memory from _malloc, which the caller must free. The size counts UTF-8
// bytes and not characters, plus one for the closing zero: Grün has 4 characters and 5 bytes, so
// it takes 6.
EM_ASYNC_JS(char*, titrexPageInputBox, (const char* prompt, const char* title, const char* defaultText), {
    const answer = await TitrexPage.inputBox(UTF8ToString(prompt), UTF8ToString(title), UTF8ToString(defaultText));
    const size = lengthBytesUTF8(answer) + 1;
    const pointer = _malloc(size);
    stringToUTF8(answer, pointer, size);
    return pointer;
});

// UTF8ToString makes a JavaScript string before the page's function runs, so the C++ text need not
// outlive the call.
EM_JS(void, titrexPagePrint, (const char* markup), { TitrexPage.print(UTF8ToString(markup)); });
EM_JS(void, titrexPageSetClipboard, (const char* text), { TitrexPage.setClipboard(UTF8ToString(text)); });
EM_JS(void, titrexPageBusy, (int on), { TitrexPage.busy(!!on); });
// Packs the local date into one int, since the call can return only a single number. getMonth
// counts from 0, hence the + 1: March 5, 2026 gives 20260000 + 300 + 5 = 20260305.
EM_JS(int, titrexPageToday, (), { const d = new Date(); return d.getFullYear() * 10000 + (d.getMonth() + 1) * 100 + d.getDate(); });
EM_JS(void, titrexPageSetCaption, (const char* caption), { document.title = UTF8ToString(caption); });
EM_JS(void, titrexPageShowPopupMenu, (), { TitrexPage.showPopupMenu(); });
EM_JS(void, titrexPageShowHelp, (), { TitrexPage.showHelp(); });
EM_JS(void, titrexPageShowName, (int index, const char* name), { TitrexPage.showName(index, UTF8ToString(name)); });
EM_JS(void, titrexPageShowResults, (int index, const char* text), { TitrexPage.showResults(index, UTF8ToString(text)); });
EM_JS(void, titrexPageFocus, (int index, const char* where), { TitrexPage.focus(index, UTF8ToString(where)); });
EM_JS(int, titrexPageGridHasFocus, (int index), { return TitrexPage.gridHasFocus(index) ? 1 : 0; });
EM_JS(void, titrexPageEditCell, (int index), { TitrexPage.editCurrentCell(index); });
EM_JS(void, titrexPageStartTimer, (int timer, int milliseconds), { TitrexPage.startTimer(timer, milliseconds); });
// clang-format on

namespace titrex {

int BrowserPlatform::messageBox(const MessageRequest& request) {
    // The busy state ends before the wait for the user begins. Nothing here switches it on again
    // afterwards, so a caller with more work to do must do that itself.
    busy(false);
    return titrexPageMessageBox(request.text.c_str(), request.title.c_str(), request.icon(),
                                messageButtonsText(request.buttons()).c_str(), request.defaultButton());
}

std::string BrowserPlatform::inputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) {
    busy(false);
    char* answer = titrexPageInputBox(prompt.c_str(), title.c_str(), defaultText.c_str());
    // Copied before the release, as the buffer belongs to this function from here on.
    std::string text(answer);
    std::free(answer);
    return text;
}

std::optional<std::string> BrowserPlatform::openFileDialog(const FileDialogRequest&) { return std::nullopt; }

std::optional<std::string> BrowserPlatform::saveFileDialog(const FileDialogRequest& request) {
    // Where the logic proposes no name (a new analysis without a name), the
    // download still needs one.
    std::string name = request.proposedName.empty() ? "analysis" : request.proposedName;
    // The extension is added only to a name without a dot: day 7 with txa becomes day 7.txa, while
    // results.csv stays as it is.
    if (!request.defaultExtension.empty() && name.find('.') == std::string::npos)
        name += "." + request.defaultExtension;
    // A later dialog replaces a name that has not been fetched yet.
    m_saveTarget = name;
    return name;
}

std::optional<std::string> BrowserPlatform::takeSaveTarget() {
    std::optional<std::string> target = std::move(m_saveTarget);
    // An optional that was moved from still counts as holding a value. Without the reset, a second
    // call would return a leftover string instead of nothing.
    m_saveTarget.reset();
    return target;
}

// Agrees at once, so that the logic goes on to print.
bool BrowserPlatform::printDialog(const std::string&) { return true; }

std::string BrowserPlatform::print(const PrintJob& job) {
    titrexPagePrint(printMarkup(job).c_str());
    return {};
}

void BrowserPlatform::setClipboardText(const std::string& text) {
    // The copy kept here lets clipboardText and clipboardHasText answer without asking the page.
    m_clipboard = text;
    titrexPageSetClipboard(text.c_str());
}

void BrowserPlatform::busy(bool on) { titrexPageBusy(on ? 1 : 0); }

int BrowserPlatform::startTimer(int milliseconds, std::function<void()> due) {
    // Numbers start at 1 and are not used again after a timer is cancelled or has run. A late
    // event from the page for a cancelled timer therefore finds no entry, and cannot set off a
    // newer one.
    const int timer = ++m_lastTimer;
    m_timers.emplace(timer, std::move(due));
    titrexPageStartTimer(timer, milliseconds);
    return timer;
}

void BrowserPlatform::timerDue(int timer) {
    const auto found = m_timers.find(timer);
    if (found == m_timers.end()) return;
    // Taken out of the map and erased before it runs, because the callback may itself start or
    // cancel timers. Erasing the entry during the call would otherwise destroy the function being
    // executed. It also makes each timer fire once.
    const std::function<void()> due = std::move(found->second);
    m_timers.erase(found);
    due();
}

CalendarDate BrowserPlatform::today() {
    const int packed = titrexPageToday();
    // Undoes the packing: 20260305 / 10000 is 2026, 20260305 / 100 % 100 is 3, and 20260305 % 100
    // is 5.
    return {packed / 10000, packed / 100 % 100, packed % 100};
}

void BrowserPlatform::setParentCaption(const std::string& caption) {
    m_caption = caption;
    titrexPageSetCaption(caption.c_str());
}

void BrowserPlatform::setMenuItemEnabled(MenuItem, bool) {}

void BrowserPlatform::showPopupMenu() { titrexPageShowPopupMenu(); }

void BrowserPlatform::showHelpContents() { titrexPageShowHelp(); }

void BrowserAnalysisView::showName(const std::string& name) { titrexPageShowName(m_index, name.c_str()); }

void BrowserAnalysisView::showResults(const std::string& text) { titrexPageShowResults(m_index, text.c_str()); }

void BrowserAnalysisView::focusName() { titrexPageFocus(m_index, "name"); }

void BrowserAnalysisView::focusGrid() { titrexPageFocus(m_index, "grid"); }

void BrowserAnalysisView::focusResults() { titrexPageFocus(m_index, "results"); }

bool BrowserAnalysisView::gridHasFocus() { return titrexPageGridHasFocus(m_index) != 0; }

void BrowserAnalysisView::editCurrentCell() { titrexPageEditCell(m_index); }

}  // namespace titrex

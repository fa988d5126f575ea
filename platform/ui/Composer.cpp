/*
 * Builds editable mail and text-message sheets and turns each sent message into a property-list
 * file. A subclass's loadView hands its preset values to buildSheet, which creates the fields, the
 * text area and the buttons; once the view is loaded, send reads those controls instead of the
 * presets. Field positions tie the two steps together: send reads a field back by the index it had
 * in loadView, and the recipients have to come first. The result of writeToOutbox decides what
 * finish reports, and closing the sheet is left to the delegate.
 */
#include "platform/ui/Composer.h"

#include "platform/core/Clock.h"
#include "platform/core/Config.h"
#include "platform/core/DateFormat.h"
#include "platform/core/Plist.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace ui {

namespace {

// The form-sheet size of the platform's composers.
constexpr double kSheetWidth = 540, kSheetHeight = 620;
constexpr double kLabelWidth = 70;

// Has to run before a composer key is read, so outboxFolder, canSendMail and canSendText each call
// it first. The once flag makes the repeated calls cheap and registers the defaults a single time.
void registerComposerDefaults() {
    static std::once_flag once;
    std::call_once(once, [] {
        core::Config::registerDefault(ComposeViewController::kOutboxKey, "<home>/Outbox");
        core::Config::registerDefault(MailComposeViewController::kCanSendKey, true);
        core::Config::registerDefault(MessageComposeViewController::kCanSendKey, true);
    });
}

// The separator goes in only once there is some text, so empty items at the front leave no trace:
// {"", "a"} gives "a", while {"a", ""} gives "a, ". An empty list gives an empty string.
std::string join(const std::vector<std::string>& items, const char* separator) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out += separator;
        out += item;
    }
    return out;
}

core::Value textArray(const std::vector<std::string>& items) {
    core::Value out = core::Value::array();
    for (const auto& item : items) out.push(item);
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------

ComposeViewController::ComposeViewController() {
    setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    setContentSizeForViewInPopover({kSheetWidth, kSheetHeight});
}

std::filesystem::path ComposeViewController::outboxFolder() {
    registerComposerDefaults();
    return core::Config::shared().string(kOutboxKey);
}

std::vector<std::filesystem::path> ComposeViewController::outbox() {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    // With the error code passed in, a folder that does not exist or cannot be opened yields an
    // empty range here instead of an exception.
    for (const auto& e : std::filesystem::directory_iterator(outboxFolder(), ec))
        if (e.path().extension() == ".plist") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Cuts at commas and semicolons, trims spaces and tabs at both ends and drops blank pieces, so
// "ann, , bob ;" gives {"ann", "bob"}. The addresses themselves are not checked for form.
std::vector<std::string> ComposeViewController::splitAddresses(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    auto flush = [&] {
        // Both searches return npos when the piece is empty or blank; testing the first is enough
        // to skip it.
        const auto b = current.find_first_not_of(" \t");
        const auto e = current.find_last_not_of(" \t");
        if (b != std::string::npos) out.push_back(current.substr(b, e - b + 1));
        current.clear();
    };
    for (char c : text) {
        if (c == ',' || c == ';') {
            flush();
        } else {
            current += c;
        }
    }
    // The last address has no separator after it, so it has to be flushed here.
    flush();
    return out;
}

// An empty optional means success and a text means failure, so callers that test the result as a
// bool are testing for an error.
std::optional<std::string> ComposeViewController::writeToOutbox(const std::string& kind,
                                                                const core::Value& message) {
    const auto folder = outboxFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Runs on every write, so a folder that already existed is narrowed to its owner as well.
    // Errors from this call and the one before it are not examined; the write below decides the
    // outcome.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
    // Names sort in the order the messages were sent.
    const std::string stamp = core::DateFormat::format(core::Clock::now(), "yyyyMMdd-HHmmss");
    // The counter separates messages of one kind sent within the same second: the first gets 0001,
    // the next finds that name taken and gets 0002. The text after the loop is returned only when
    // all 9999 names for that second exist.
    for (int n = 1; n < 10000; ++n) {
        char suffix[8];
        // Zero padding keeps text order equal to number order, so 0010 sorts after 0009. Four
        // digits and the terminator fit the buffer.
        std::snprintf(suffix, sizeof suffix, "%04d", n);
        const auto path = folder / (kind + "-" + stamp + "-" + suffix + ".plist");
        if (std::filesystem::exists(path, ec)) continue;
        // On the main thread the file is in place at once and the file writer flushes it.
        if (core::Plist::writeFileAtomic(path, message, 0600)) return std::nullopt;
        return "the message could not be written to " + folder.string();
    }
    return "the outbox is full";
}

// Looks at the first field only, and needs one non-blank address in it. Before buildSheet has run
// there are no fields and the answer is false.
bool ComposeViewController::canSendNow() const {
    return !fields_.empty() && !splitAddresses(fields_.front()->text()).empty();
}

void ComposeViewController::updateSendButton() {
    if (sendButton_) sendButton_->setEnabled(canSendNow());
}

// An index past the last field gives an empty string, as does any index before the sheet is built.
std::string ComposeViewController::fieldText(size_t i) const {
    return i < fields_.size() ? fields_[i]->text() : std::string();
}

// This `body_` is the text area. Both subclasses have a `body_` string of their own, which holds
// the preset text and hides this one.
std::string ComposeViewController::bodyText() const {
    return body_ ? body_->text() : std::string();
}

// Lays the sheet out from top to bottom, with `y` as the next free position. Needs a controller
// already owned by a shared_ptr, because it calls shared_from_this.
void ComposeViewController::buildSheet(
    const std::string& title, const std::vector<std::pair<std::string, std::string>>& fields,
    const std::string& body, const std::vector<std::string>& attachments) {
    auto root = View::make(Rect{0, 0, kSheetWidth, kSheetHeight});
    root->setBackgroundColor(Color::white());
    // The button and field handlers hold only this weak pointer. The controller owns the controls
    // and they own the handlers, so a strong pointer would form a cycle and keep the sheet alive
    // for good.
    std::weak_ptr<ComposeViewController> weak =
        std::static_pointer_cast<ComposeViewController>(shared_from_this());

    auto bar = View::make(Rect{0, 0, kSheetWidth, kBarHeight});
    bar->setBackgroundColor(Color::rgb255(247, 247, 247));
    auto titleLabel = View::make<Label>(Rect{80, 0, kSheetWidth - 160, kBarHeight});
    titleLabel->setText(title);
    titleLabel->setFont(Font::boldSystemFont(17));
    titleLabel->setTextAlignment(TextAlignment::Center);
    titleLabel->setLineBreakMode(LineBreakMode::TruncateTail);
    auto cancelButton = Button::create(ButtonType::RoundedRect, Rect{6, 7, 60, 30});
    cancelButton->setTitle("取消");
    cancelButton->addTarget(TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->cancel();
    });
    sendButton_ = Button::create(ButtonType::RoundedRect, Rect{kSheetWidth - 66, 7, 60, 30});
    sendButton_->setTitle("发送");
    sendButton_->addTarget(TouchUpInside, [weak] {
        // Checks the recipients again at the moment of the tap, so sending does not depend on the
        // button's enabled state being up to date.
        if (auto self = weak.lock(); self && self->canSendNow()) self->send();
    });
    bar->addSubview(titleLabel);
    bar->addSubview(cancelButton);
    bar->addSubview(sendButton_);
    root->addSubview(bar);

    double y = kBarHeight;
    // Drops the fields of an earlier build; otherwise the indexes used by fieldText would still
    // point at the old controls.
    fields_.clear();
    for (const auto& [label, text] : fields) {
        auto name = View::make<Label>(Rect{10, y, kLabelWidth, kRowHeight});
        name->setText(label);
        name->setTextColor(Color::gray());
        auto field = View::make<TextField>(
            Rect{10 + kLabelWidth, y + 5, kSheetWidth - 20 - kLabelWidth, kRowHeight - 10});
        field->setText(text);
        field->setBorderStyle(TextBorderStyle::None);
        auto rule = View::make(Rect{0, y + kRowHeight - 1, kSheetWidth, 1});
        rule->setBackgroundColor(Color::rgb255(200, 199, 204));
        root->addSubview(name);
        root->addSubview(field);
        root->addSubview(rule);
        fields_.push_back(field);
        y += kRowHeight;
    }
    // Only the recipients decide whether sending is possible, so the other fields need no handler.
    if (!fields_.empty()) {
        fields_.front()->addTarget(EditingChanged, [weak] {
            if (auto self = weak.lock()) self->updateSendButton();
        });
    }
    // The text area takes what the rows leave. With three fields `y` is 44 + 3 * 40 = 164, so it
    // is 620 - 164 = 456 high, or 416 when the attachment line takes 40.
    const double attachmentsHeight = attachments.empty() ? 0 : kRowHeight;
    body_ = View::make<TextView>(Rect{0, y, kSheetWidth, kSheetHeight - y - attachmentsHeight});
    body_->setText(body);
    body_->setFont(Font::systemFont(16));
    root->addSubview(body_);
    if (!attachments.empty()) {
        auto list = View::make<Label>(
            Rect{10, kSheetHeight - attachmentsHeight, kSheetWidth - 20, attachmentsHeight});
        list->setText("附件: " + join(attachments, ", "));
        list->setTextColor(Color::darkGray());
        root->addSubview(list);
    }
    setView(root);
    // Sets the button's first state from the preset recipients, since the handler above reacts
    // only to later edits.
    updateSendButton();
}

// ---------------------------------------------------------------------------------------

MailComposeViewController::MailComposeViewController() = default;

bool MailComposeViewController::canSendMail() {
    registerComposerDefaults();
    return core::Config::shared().boolean(kCanSendKey);
}

// The names are collected in loadView, so an attachment has to be added before the sheet loads to
// be listed there; send takes whatever has been added by then.
void MailComposeViewController::addAttachmentData(std::vector<std::uint8_t> data,
                                                  std::string mimeType, std::string fileName) {
    attachments_.push_back({std::move(data), std::move(mimeType), std::move(fileName)});
}

// The order of the three fields is a contract with send, which reads them as 0, 1 and 2. An empty
// subject changes only the title; its field stays empty.
void MailComposeViewController::loadView() {
    std::vector<std::string> names;
    for (const auto& a : attachments_) names.push_back(a.fileName);
    buildSheet(subject_.empty() ? "新邮件" : subject_,
               {{"收件人:", join(to_, ", ")}, {"抄送:", join(cc_, ", ")}, {"主题:", subject_}},
               body_, names);
}

void MailComposeViewController::send() {
    // What the user left in the sheet; the blind copies have no field and go as set.
    const bool shown = isViewLoaded();
    // Attachments cannot be edited in the sheet, so they come from the presets in either case.
    core::Value attachments = core::Value::array();
    for (const auto& a : attachments_) {
        attachments.push(
            core::Value::dictionary({{"fileName", a.fileName},
                                     {"mimeType", a.mimeType},
                                     {"data", core::Bytes(a.data.begin(), a.data.end())}}));
    }
    // Once the sheet is loaded its contents win even where the user emptied them: a cleared
    // subject is written as empty, not as the preset. Without a loaded view the presets are
    // written as they were set.
    core::Value message =
        core::Value::dictionary({{"kind", "mail"},
                                 {"to", textArray(shown ? splitAddresses(fieldText(0)) : to_)},
                                 {"cc", textArray(shown ? splitAddresses(fieldText(1)) : cc_)},
                                 {"bcc", textArray(bcc_)},
                                 {"subject", shown ? fieldText(2) : subject_},
                                 {"body", shown ? bodyText() : body_},
                                 {"isHTML", isHTML_},
                                 {"attachments", attachments},
                                 {"date", core::Clock::now()}});
    const auto error = writeToOutbox("mail", message);
    finish(error ? MailComposeResult::Failed : MailComposeResult::Sent, error);
}

void MailComposeViewController::cancel() {
    finish(MailComposeResult::Cancelled, std::nullopt);
}

void MailComposeViewController::finish(MailComposeResult result,
                                       const std::optional<std::string>& error) {
    // The delegate may release the last other reference while it dismisses the composer; this one
    // keeps the object alive until the call returns.
    auto keep = shared_from_this();
    if (auto d = mailComposeDelegate()) d->didFinish(*this, result, error);
}

// ---------------------------------------------------------------------------------------

MessageComposeViewController::MessageComposeViewController() = default;

bool MessageComposeViewController::canSendText() {
    registerComposerDefaults();
    return core::Config::shared().boolean(kCanSendKey);
}

// The recipients are the only field, so send reads index 0 and the rest of the sheet is text.
void MessageComposeViewController::loadView() {
    buildSheet("新信息", {{"收件人:", join(recipients_, ", ")}}, body_, {});
}

void MessageComposeViewController::send() {
    const bool shown = isViewLoaded();
    core::Value message = core::Value::dictionary(
        {{"kind", "sms"},
         {"recipients", textArray(shown ? splitAddresses(fieldText(0)) : recipients_)},
         {"body", shown ? bodyText() : body_},
         {"date", core::Clock::now()}});
    // A returned text means the write failed. This delegate call has no error parameter, so the
    // text itself is dropped.
    finish(writeToOutbox("sms", message) ? MessageComposeResult::Failed
                                         : MessageComposeResult::Sent);
}

void MessageComposeViewController::cancel() {
    finish(MessageComposeResult::Cancelled);
}

// Holds a reference for the length of the callback, as the mail composer does. With no delegate
// left, nothing happens.
void MessageComposeViewController::finish(MessageComposeResult result) {
    auto keep = shared_from_this();
    if (auto d = messageComposeDelegate()) d->didFinish(*this, result);
}

}  // namespace ui

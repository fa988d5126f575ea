// Composer: the mail and SMS composers. Each is a compose sheet of our own (a bar with
// "取消", the title and "发送"; the address fields, the subject and the text, and the
// attachments' names), filled in by the screen that opens it and editable by the user.
// "发送" stays disabled until there is a recipient. Sending writes the message, as the user
// last edited it, to the outbox folder ("OutboxFolder", default "<home>/Outbox", created
// readable by the user only) as one property list per message ("mail-…" or "sms-…"), and
// then tells the delegate `Sent`, or `Failed` when it could not be written; "取消" tells it
// `Cancelled`. As on the platform, the delegate dismisses the composer. Whether the tablet
// can send at all is a setting each ("MailAccountConfigured", "CanSendText", default yes).
// Thread rule: main thread only.
#pragma once

#include "platform/ui/ViewController.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {
class Value;
}

namespace ui {

class Button;
class TextField;
class TextView;

// What the two composers share: the sheet, the outbox.
class ComposeViewController : public ViewController {
  public:
    static constexpr const char* kOutboxKey = "OutboxFolder";
    static constexpr double kBarHeight = 44, kRowHeight = 40;

    // The outbox folder of the configuration.
    static std::filesystem::path outboxFolder();
    // The messages in the outbox, oldest first (tests, the driver).
    static std::vector<std::filesystem::path> outbox();

    // What the bar's buttons do.
    virtual void send() = 0;
    virtual void cancel() = 0;
    bool canSendNow() const;

  protected:
    ComposeViewController();
    // Builds the sheet: bar, one labelled field per entry of `fields` (label, initial text),
    // the text area and a line listing `attachments`.
    void buildSheet(const std::string& title,
                    const std::vector<std::pair<std::string, std::string>>& fields,
                    const std::string& body, const std::vector<std::string>& attachments);
    // The text of field `i` and of the text area, as the user left them.
    std::string fieldText(size_t i) const;
    std::string bodyText() const;
    // Writes `message` to a new outbox file named "<kind>-<time>-<n>.plist"; the error
    // text when it could not be written.
    static std::optional<std::string> writeToOutbox(const std::string& kind,
                                                    const core::Value& message);
    // Recipient texts ("a, b; c") split into addresses.
    static std::vector<std::string> splitAddresses(const std::string& text);
    void updateSendButton();

  private:
    std::vector<std::shared_ptr<TextField>> fields_;
    std::shared_ptr<TextView> body_;
    std::shared_ptr<Button> sendButton_;
};

// ---------------------------------------------------------------------------------------

enum class MailComposeResult { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };

class MailComposeViewController;

class MailComposeDelegate {
  public:
    virtual ~MailComposeDelegate() = default;
    virtual void didFinish(MailComposeViewController&, MailComposeResult,
                           const std::optional<std::string>& /*error*/) {}
};

class MailComposeViewController : public ComposeViewController {
  public:
    static constexpr const char* kCanSendKey = "MailAccountConfigured";

    MailComposeViewController();
    const char* className() const override { return "MailComposeViewController"; }
    static bool canSendMail();

    std::shared_ptr<MailComposeDelegate> mailComposeDelegate() const { return delegate_.lock(); }
    void setMailComposeDelegate(std::weak_ptr<MailComposeDelegate> d) { delegate_ = std::move(d); }
    void setToRecipients(std::vector<std::string> r) { to_ = std::move(r); }
    void setCcRecipients(std::vector<std::string> r) { cc_ = std::move(r); }
    void setBccRecipients(std::vector<std::string> r) { bcc_ = std::move(r); }
    void setSubject(std::string s) { subject_ = std::move(s); }
    void setMessageBody(std::string body, bool isHTML) {
        body_ = std::move(body);
        isHTML_ = isHTML;
    }
    void addAttachmentData(std::vector<std::uint8_t> data, std::string mimeType,
                           std::string fileName);

    void loadView() override;
    void send() override;
    void cancel() override;

  private:
    struct Attachment {
        std::vector<std::uint8_t> data;
        std::string mimeType, fileName;
    };
    void finish(MailComposeResult result, const std::optional<std::string>& error);

    std::weak_ptr<MailComposeDelegate> delegate_;
    std::vector<std::string> to_, cc_, bcc_;
    std::string subject_, body_;
    bool isHTML_ = false;
    std::vector<Attachment> attachments_;
};

// ---------------------------------------------------------------------------------------

enum class MessageComposeResult { Cancelled = 0, Sent = 1, Failed = 2 };

class MessageComposeViewController;

class MessageComposeDelegate {
  public:
    virtual ~MessageComposeDelegate() = default;
    virtual void didFinish(MessageComposeViewController&, MessageComposeResult) {}
};

class MessageComposeViewController : public ComposeViewController {
  public:
    static constexpr const char* kCanSendKey = "CanSendText";

    MessageComposeViewController();
    const char* className() const override { return "MessageComposeViewController"; }
    static bool canSendText();

    std::shared_ptr<MessageComposeDelegate> messageComposeDelegate() const {
        return delegate_.lock();
    }
    void setMessageComposeDelegate(std::weak_ptr<MessageComposeDelegate> d) {
        delegate_ = std::move(d);
    }
    void setRecipients(std::vector<std::string> r) { recipients_ = std::move(r); }
    void setBody(std::string b) { body_ = std::move(b); }

    void loadView() override;
    void send() override;
    void cancel() override;

  private:
    void finish(MessageComposeResult result);

    std::weak_ptr<MessageComposeDelegate> delegate_;
    std::vector<std::string> recipients_;
    std::string body_;
};

}  // namespace ui

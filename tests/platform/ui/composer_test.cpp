/*
 * Presents the mail and text-message composers on a root controller, works them by taps and
 * typing, and checks both what the delegate hears and what is left in the outbox. A sent message
 * becomes a property-list file in the outbox folder before the delegate is told; the delegate
 * records the result and closes the composer. Flushing that file to disk is left to the file
 * writer's thread. The fixture's fresh home gives each case an empty outbox, which the check for
 * exactly one message relies on. The pasteboard case stands apart and uses no fixture.
 */
#include "ServiceFixture.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Plist.h"
#include "platform/ui/Button.h"
#include "platform/ui/Composer.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Testing.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace ui::test {
namespace {

using namespace ui::testing;

// One object serves as delegate of both composers. `mail` and `errors` grow together, so entry i
// of each belongs to the same finished mail.
struct Results : MailComposeDelegate, MessageComposeDelegate {
    std::vector<MailComposeResult> mail;
    std::vector<std::optional<std::string>> errors;
    std::vector<MessageComposeResult> sms;
    void didFinish(MailComposeViewController& c, MailComposeResult r,
                   const std::optional<std::string>& e) override {
        mail.push_back(r);
        errors.push_back(e);
        // Closing the composer is done here, by the delegate; the mail case checks afterwards that
        // the root presents nothing.
        c.dismissModal(false);
    }
    void didFinish(MessageComposeViewController& c, MessageComposeResult r) override {
        sms.push_back(r);
        c.dismissModal(false);
    }
};

class ComposerTest : public ServiceFixture {
  protected:
    // The base goes first: it sets the home folder and creates the `window` that the root
    // controller is put into.
    void SetUp() override {
        ServiceFixture::SetUp();
        root = std::make_shared<ViewController>();
        window->setRootViewController(root);
    }
    // Presents without animation and lets any pending animations end, so that taps meet views at
    // rest. A failed assertion leaves only this helper; a caller that must stop as well wraps its
    // call in `ASSERT_NO_FATAL_FAILURE`.
    template <class T>
    void present(const std::shared_ptr<T>& composer) {
        root->presentModal(composer, false);
        ASSERT_TRUE(finishAnimations());
    }
    // The text "CXYE" to the service number, sent with a tap.
    void sendSmsToServiceNumber() {
        auto sms = ViewController::make<MessageComposeViewController>();
        sms->setMessageComposeDelegate(results);
        sms->setRecipients({"40517"});
        sms->setBody("CXYE");
        present(sms);
        ASSERT_TRUE(tap(findByText("发送", sms->view())));
        // Compares the whole list, so this helper fits once into a case: a second call would find
        // two results.
        ASSERT_EQ(results->sms, std::vector<MessageComposeResult>{MessageComposeResult::Sent});
    }

    // Returns the single message in the outbox, or a default value if there is none or its file
    // cannot be read. It uses `EXPECT` because googletest's `ASSERT` macros need a function
    // returning void.
    core::Value onlyOutboxMessage() {
        auto files = ComposeViewController::outbox();
        EXPECT_EQ(files.size(), 1u);
        if (files.empty()) return {};
        // No permission bit for group or others may be set: mode 0600 masks to 0 and passes, 0644
        // leaves 0044 and fails.
        EXPECT_EQ(std::filesystem::status(files[0]).permissions() &
                      (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                  std::filesystem::perms::none);
        return core::Plist::readFile(files[0]).value_or(core::Value());
    }

    std::shared_ptr<ViewController> root;
    std::shared_ptr<Results> results = std::make_shared<Results>();
};

TEST_F(ComposerTest, MailIsSentOnlyWithARecipientAndLandsInTheOutbox) {
    ASSERT_TRUE(MailComposeViewController::canSendMail());
    auto mail = ViewController::make<MailComposeViewController>();
    mail->setMailComposeDelegate(results);
    mail->setMessageBody("<b>推荐</b>给你", true);
    // Only four bytes, not a whole picture: the attachment has to be carried as plain data,
    // without decoding.
    const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G'};
    mail->addAttachmentData(png, "", "sina_showPic.png");
    present(mail);
    EXPECT_TRUE(findByText("附件: sina_showPic.png", mail->view()));

    // No recipient yet: "发送" does nothing.
    auto sendButton = std::dynamic_pointer_cast<Button>(
        find([](const View& v) { return textOf(v) == "发送" && dynamic_cast<const Button*>(&v); },
             mail->view()));
    ASSERT_TRUE(sendButton);
    EXPECT_FALSE(sendButton->isEnabled());
    // The result of the tap is not checked, as the button is disabled; what counts is that no
    // result reaches the delegate.
    tap(sendButton);
    EXPECT_TRUE(results->mail.empty());

    // The first text field in the composer's view is the recipient line, as the stored "to" list
    // shows below.
    auto to = findAllOf<TextField>(mail->view()).at(0);
    ASSERT_TRUE(tap(to));
    // One typed line with a semicolon and a space between the addresses must be stored as two
    // recipients.
    ASSERT_TRUE(typeText("friend@example.com; other@example.com"));
    EXPECT_TRUE(sendButton->isEnabled());
    ASSERT_TRUE(tap(sendButton));
    ASSERT_EQ(results->mail, std::vector<MailComposeResult>{MailComposeResult::Sent});
    EXPECT_FALSE(results->errors[0]);
    EXPECT_FALSE(root->presentedViewController());

    const core::Value m = onlyOutboxMessage();
    EXPECT_EQ(m["kind"], core::Value("mail"));
    EXPECT_EQ(m["to"], core::Value::array({"friend@example.com", "other@example.com"}));
    EXPECT_EQ(m["body"], core::Value("<b>推荐</b>给你"));
    EXPECT_EQ(m["isHTML"], core::Value(true));
    EXPECT_EQ(m["attachments"].at(0)["fileName"], core::Value("sina_showPic.png"));
    // The bytes must come back unchanged, as data and not as text.
    EXPECT_EQ(m["attachments"].at(0)["data"], core::Value(core::Bytes(png.begin(), png.end())));
}

TEST_F(ComposerTest, CancelSendsNothingAndAnUnwritableOutboxFails) {
    auto mail = ViewController::make<MailComposeViewController>();
    mail->setMailComposeDelegate(results);
    // With a recipient set beforehand, an empty outbox after cancelling cannot be put down to a
    // missing address.
    mail->setToRecipients({"a@example.com"});
    present(mail);
    ASSERT_TRUE(tap(findByText("取消", mail->view())));
    EXPECT_EQ(results->mail, std::vector<MailComposeResult>{MailComposeResult::Cancelled});
    EXPECT_TRUE(ComposeViewController::outbox().empty());

    // The outbox path is taken by a file: the message cannot be written.
    testsupport::writeFile(ComposeViewController::outboxFolder(), "in the way");
    auto again = ViewController::make<MailComposeViewController>();
    again->setMailComposeDelegate(results);
    again->setToRecipients({"a@example.com"});
    present(again);
    ASSERT_TRUE(tap(findByText("发送", again->view())));
    // Entry 0 is the cancelled mail from the first half of the case, entry 1 the failed one.
    ASSERT_EQ(results->mail.size(), 2u);
    EXPECT_EQ(results->mail[1], MailComposeResult::Failed);
    // A failure brings an error text along, where a sent mail brings none.
    EXPECT_TRUE(results->errors[1]);
}

TEST_F(ComposerTest, TextMessageToTheServiceNumber) {
    ASSERT_TRUE(MessageComposeViewController::canSendText());
    ASSERT_NO_FATAL_FAILURE(sendSmsToServiceNumber());
    const core::Value m = onlyOutboxMessage();
    EXPECT_EQ(m["kind"], core::Value("sms"));
    EXPECT_EQ(m["recipients"], core::Value::array({"40517"}));
    EXPECT_EQ(m["body"], core::Value("CXYE"));

    // The setting is read on each call: the same question gave true at the start of this case.
    configure(MessageComposeViewController::kCanSendKey, false);
    EXPECT_FALSE(MessageComposeViewController::canSendText());
}

// Sending is a tap on the main thread: the message is in the outbox when the delegate hears
// `Sent`, and its flush to disk happens on the file writer's thread.
TEST_F(ComposerTest, SendingLeavesTheFlushToDiskToTheWriter) {
    // The observer writes from the file writer's thread, so `flushers` needs a lock.
    std::mutex mutex;
    std::vector<std::thread::id> flushers;
    // Only the outbox's files: writes other cases left waiting may be flushed meanwhile.
    const std::filesystem::path outbox = ComposeViewController::outboxFolder();
    core::setSyncObserverForTesting([&](const std::filesystem::path& path) {
        std::lock_guard lock(mutex);
        // Looks for ".plist" anywhere in the name, so a file with something after that ending is
        // counted too.
        if (path.parent_path() == outbox &&
            path.filename().string().find(".plist") != std::string::npos)
            flushers.push_back(std::this_thread::get_id());
    });
    ASSERT_NO_FATAL_FAILURE(sendSmsToServiceNumber());
    // Read before the flush: the message can be read back without waiting for the disk.
    EXPECT_EQ(onlyOutboxMessage()["body"], core::Value("CXYE"));
    // Waits for the writer, so that the sync of the message has been seen before the flushers are
    // counted.
    const bool flushed = core::FileWriter::shared().flush();
    core::setSyncObserverForTesting({});
    EXPECT_TRUE(flushed);
    std::lock_guard lock(mutex);
    ASSERT_EQ(flushers.size(), 1u);
    EXPECT_NE(flushers[0], std::this_thread::get_id());
}

TEST(Pasteboard, LastCopyWinsAndReachesTheSystemSink) {
    auto& board = Pasteboard::general();
    board.clear();
    std::vector<std::string> sunk;
    board.setSystemSink([&](const std::string& s) { sunk.push_back(s); });
    // The general pasteboard is shared by the whole process, so changes are counted from here and
    // not from zero.
    const long before = board.changeCount();
    board.setString("cmnet");
    EXPECT_EQ(board.string(), "cmnet");
    EXPECT_TRUE(board.hasStrings());
    // An image takes the place of the string, and the next string takes the place of the image:
    // the board holds just the last copy.
    board.setImage(Image::filled({2, 2}, Color::red()));
    EXPECT_FALSE(board.hasStrings());
    EXPECT_TRUE(board.image());
    board.setString("10.0.0.172");
    EXPECT_FALSE(board.image());
    EXPECT_EQ(board.changeCount(), before + 3);
    // Three changes but two entries: the sink is handed strings, and the image between them does
    // not reach it.
    EXPECT_EQ(sunk, (std::vector<std::string>{"cmnet", "10.0.0.172"}));
    board.clear();
}

}  // namespace
}  // namespace ui::test

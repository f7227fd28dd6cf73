// The configuration dialog's logic with a scripted view: what the form shows, what saving writes,
// and how a refused save or a dialog that cannot be created reach the operator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "forms/untConfBal.h"
#include "library.h"
#include "platform/cp1252.h"
#include "platform/message_box.h"

namespace fs = std::filesystem;

namespace weighlib {
namespace {

std::string file_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A view that records what the form shows and plays the operator: each step runs once the form
// has been shown, or after the previous one, until the form closes the dialog.
class ScriptedView final : public ConfBalView {
 public:
  std::string caption;
  std::vector<std::string> rows[3];
  int current[3] = {-2, -2, -2};  // -2: never selected
  std::vector<std::string> boxes;
  bool closed = false;
  int handle = 0;

  void set_caption(const std::string& text) override { caption = text; }
  void fill(ConfBalList list, const std::vector<std::string>& r) override { rows[at(list)] = r; }
  void select(ConfBalList list, int row) override { current[at(list)] = row; }
  int selected(ConfBalList list) override { return current[at(list)]; }
  int error_box(const std::string& text, const std::string& caption_text) override {
    boxes.push_back(caption_text + ": " + text);
    return 1;
  }
  void* window_handle() override { return &handle; }
  void close_dialog() override { closed = true; }

  static int at(ConfBalList list) { return static_cast<int>(list); }
};

using Step = std::function<void(ConfBalForm&, ScriptedView&)>;

Step pick(ConfBalList list, int row) {
  return [=](ConfBalForm&, ScriptedView& v) { v.select(list, row); };
}
const Step salvar = [](ConfBalForm& f, ScriptedView& v) { f.BitBtn1Click(v); };
const Step cancelar = [](ConfBalForm& f, ScriptedView& v) { f.BitBtn2Click(v); };

class ConfBalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    dir_ = fs::temp_directory_path() /
           ("weighlib-confbal-" + std::to_string(std::rand()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    fs::current_path(dir_);
    previous_ = platform::set_message_box_handler([this](const auto& r) {
      library_boxes_.push_back(std::string(r.caption) + ": " + platform::cp1252_to_utf8(r.text));
      box_owners_.push_back(r.owner);
      return platform::kMessageBoxOk;
    });
  }
  void TearDown() override {
    platform::set_message_box_handler(previous_);
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  // ConfiguraBalanca's dialog with the scripted operator; the form must have closed the dialog by
  // the end of the script, as a modal dialog returns only then.
  bool configure(int scale, std::vector<Step> steps, void* owner = nullptr) {
    return configura_balanca(scale, owner, &form_variable_, [&](ConfBalForm& form, void*) {
      EXPECT_EQ(form_variable_, &form) << "_frmConfBal points to the form while it is shown";
      form.FormShow(view_);
      for (const auto& step : steps) {
        EXPECT_FALSE(view_.closed) << "the dialog closed before the operator was done";
        step(form, view_);
      }
      EXPECT_TRUE(view_.closed) << "the dialog is still open";
      return true;
    });
  }

  std::string message() const { return platform::cp1252_to_utf8(last_message()); }

  ScriptedView view_;
  void* form_variable_ = reinterpret_cast<void*>(1);
  std::vector<std::string> library_boxes_;
  std::vector<void*> box_owners_;
  fs::path old_, dir_;
  platform::MessageBoxHandler previous_;
};

TEST_F(ConfBalTest, UnconfiguredScaleShowsTheDefaultsAndSaves) {
  ASSERT_TRUE(configure(5, {salvar}));
  EXPECT_EQ(view_.caption, "Configuração da balança 5");
  ASSERT_EQ(view_.rows[0].size(), 13u);
  EXPECT_EQ(view_.rows[0][0], "Kordel - VKR Protoc.Continuo");
  EXPECT_EQ(view_.rows[0][12], "Tru-Test - SR2000");
  EXPECT_EQ(view_.rows[1], (std::vector<std::string>{"COM1", "COM2", "COM3", "COM4", "COM5", "COM6",
                                                     "COM7", "COM8"}));
  EXPECT_EQ(view_.rows[2],
            (std::vector<std::string>{"1200", "2400", "4800", "9600", "19200", "38400"}));
  EXPECT_EQ(view_.current[0], 0);
  EXPECT_EQ(view_.current[1], 1) << "COM2";
  EXPECT_EQ(view_.current[2], 3) << "9600";
  EXPECT_EQ(file_text("Sclpars5.sys"), "00209600\r\n");
  EXPECT_EQ(form_variable_, nullptr);
  EXPECT_TRUE(view_.boxes.empty());
}

TEST_F(ConfBalTest, StoredSettingsArePreselectedAndTheChoiceIsSaved) {
  std::ofstream("Sclpars2.sys", std::ios::binary) << "12838400\r\n";
  const Step shows_stored = [](ConfBalForm&, ScriptedView& v) {
    EXPECT_EQ(v.current[0], 12);
    EXPECT_EQ(v.current[1], 7) << "COM8";
    EXPECT_EQ(v.current[2], 5) << "38400";
  };
  ASSERT_TRUE(configure(2, {shows_stored, pick(ConfBalList::Modelo, 4), pick(ConfBalList::Porta, 5),
                            pick(ConfBalList::BaudRate, 0), salvar}));
  EXPECT_EQ(file_text("Sclpars2.sys"), "04601200\r\n");
}

TEST_F(ConfBalTest, PortOfAnotherScaleIsRefusedAndTheDialogStaysOpen) {
  std::ofstream("Sclpars0.sys", std::ios::binary) << "00309600\r\n";
  int owner = 0;
  ASSERT_TRUE(configure(1,
                        {pick(ConfBalList::Porta, 2), salvar,
                         [](ConfBalForm&, ScriptedView& v) {
                           EXPECT_FALSE(v.closed);
                           ASSERT_EQ(v.boxes.size(), 1u);
                           EXPECT_EQ(v.boxes[0],
                                     "Erro: A Porta Serial selecionada já está sendo usada em "
                                     "outra balança.");
                           EXPECT_EQ(v.current[1], 2) << "the operator's choice stays";
                         },
                         pick(ConfBalList::Porta, 3), salvar},
                        &owner));
  EXPECT_EQ(file_text("Sclpars1.sys"), "00409600\r\n");
  EXPECT_EQ(file_text("Sclpars0.sys"), "00309600\r\n");
  EXPECT_EQ(owner_window(), &owner) << "the host's window is the owner again once it is closed";
  EXPECT_EQ(message(), "");
}

TEST_F(ConfBalTest, CancelLeavesTheFileAndStillCountsAsShown) {
  std::ofstream("Sclpars3.sys", std::ios::binary) << "07109600\r\n";
  ASSERT_TRUE(configure(3, {pick(ConfBalList::Modelo, 2), pick(ConfBalList::Porta, 6), cancelar}));
  EXPECT_EQ(file_text("Sclpars3.sys"), "07109600\r\n");
  EXPECT_FALSE(fs::exists("Sclpars0.sys"));
}

// Values a list does not hold (the layout takes models to 99, ports to 9, any baud rate) select no
// row, and saving keeps them rather than losing the scale's setting.
TEST_F(ConfBalTest, StoredValuesTheListsDoNotHoldAreKept) {
  std::ofstream("Sclpars4.sys", std::ios::binary) << "50914400\r\n";
  ASSERT_TRUE(configure(4, {salvar}));
  EXPECT_EQ(view_.current[0], -1);
  EXPECT_EQ(view_.current[1], -1);
  EXPECT_EQ(view_.current[2], -1);
  EXPECT_EQ(file_text("Sclpars4.sys"), "50914400\r\n");

  view_ = ScriptedView();
  ASSERT_TRUE(configure(4, {pick(ConfBalList::Modelo, 1), salvar}));
  EXPECT_EQ(file_text("Sclpars4.sys"), "01914400\r\n");
}

TEST_F(ConfBalTest, DialogThatCannotBeCreated) {
  int owner = 0;
  EXPECT_FALSE(
      configura_balanca(6, &owner, &form_variable_, [](ConfBalForm&, void*) { return false; }));
  EXPECT_EQ(form_variable_, nullptr);
  ASSERT_EQ(library_boxes_.size(), 1u);
  EXPECT_EQ(library_boxes_[0],
            "Erro: Erro criando formulário. \r\nFeche este formulário e tente abri-lo "
            "novamente\r\nSe o erro persistir o aplicativo deverá ser encerrado");
  EXPECT_EQ(box_owners_[0], &owner);
  EXPECT_EQ(message(), "Erro criando formulário de configuração da balança.");
}

}  // namespace
}  // namespace weighlib

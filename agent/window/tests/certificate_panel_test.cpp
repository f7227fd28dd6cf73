#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "certificate_panel.h"

using namespace tavrino::window;
using ::testing::ElementsAre;

namespace {

class RecordingBoxes : public MessageBoxes {
 public:
  void message(const std::string& text) override { shown.push_back(text); }
  std::vector<std::string> shown;
};

class MemoryFile : public CertificateFile {
 public:
  std::string display_path() const override { return "C:\\Tavrino\\Certificado.txt"; }
  CertificateFields load() override { return saved.value_or(CertificateFields{}); }
  void save(const CertificateFields& f) override {
    if (fail) throw std::runtime_error("Acesso negado.");
    saved = f;
  }
  std::optional<CertificateFields> saved;
  bool fail = false;
};

TEST(SalvarClick, AnyEmptyFieldShowsTheFillInMessageAndWritesNothing) {
  const CertificateFields cases[] = {
      {"", "31/12/2027", "senha"}, {"1234", "", "senha"}, {"1234", "31/12/2027", ""}};
  for (const auto& fields : cases) {
    MemoryFile file;
    RecordingBoxes boxes;
    EXPECT_FALSE(save_certificate_settings(fields, file, boxes));
    EXPECT_THAT(boxes.shown, ElementsAre(texts::kFillIn));
    EXPECT_FALSE(file.saved);
  }
}

TEST(SalvarClick, SavesAndReportsWithThePasswordHidden) {
  MemoryFile file;
  RecordingBoxes boxes;
  EXPECT_TRUE(save_certificate_settings({"3A0F", "31/12/2027", "segredo"}, file, boxes));
  ASSERT_TRUE(file.saved);
  EXPECT_EQ(file.saved->password, "segredo");
  EXPECT_THAT(boxes.shown, ElementsAre("O Arquivo de Configuração C:\\Tavrino\\Certificado.txt \r\n"
                                       "foi criado com sucesso\r\n\r\n"
                                       "Número de Série = 3A0F\r\n"
                                       "Vencimento do Certificado = 31/12/2027\r\n"
                                       "Senha do Certificado = ********\r\n"));
}

TEST(SalvarClick, BarInAFieldOrWriteFailureIsReportedNotSaved) {
  MemoryFile file;
  RecordingBoxes boxes;
  EXPECT_FALSE(save_certificate_settings({"3A|0F", "31/12/2027", "s"}, file, boxes));
  EXPECT_FALSE(file.saved);
  file.fail = true;
  EXPECT_FALSE(save_certificate_settings({"3A0F", "31/12/2027", "s"}, file, boxes));
  EXPECT_THAT(boxes.shown, ElementsAre(texts::kNoBar, "Acesso negado."));
}

class FixedStore : public CertificateList {
 public:
  std::vector<CertificateEntry> list() override {
    if (fail) throw std::runtime_error("Leitora não encontrada.");
    return entries;
  }
  std::vector<CertificateEntry> entries;
  bool fail = false;
};

class AnsweringChooser : public CertificateChooser {
 public:
  std::optional<std::size_t> choose(const std::vector<CertificateEntry>& e) override {
    offered = e.size();
    return answer;
  }
  std::optional<std::size_t> answer;
  std::size_t offered = 0;
};

TEST(CarregaCertificados, ChosenEntryComesBackAndCancelGivesNothing) {
  FixedStore store;
  store.entries = {{"01", "CN=Loja A", "CN=AC", "31/12/2027"},
                   {"02", "CN=Loja B", "CN=AC", "31/12/2027"}};
  AnsweringChooser chooser;
  RecordingBoxes boxes;
  chooser.answer = 1;
  auto chosen = choose_certificate(store, chooser, boxes);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->serial, "02");
  EXPECT_EQ(chooser.offered, 2u);

  chooser.answer.reset();
  EXPECT_FALSE(choose_certificate(store, chooser, boxes));
  EXPECT_TRUE(boxes.shown.empty());
}

TEST(CarregaCertificados, EmptyOrFailingStoreIsReportedWithoutChoosing) {
  FixedStore store;
  AnsweringChooser chooser;
  chooser.answer = 0;
  RecordingBoxes boxes;
  EXPECT_FALSE(choose_certificate(store, chooser, boxes));
  store.fail = true;
  EXPECT_FALSE(choose_certificate(store, chooser, boxes));
  EXPECT_THAT(boxes.shown, ElementsAre(texts::kNoCertificates, "Leitora não encontrada."));
  EXPECT_EQ(chooser.offered, 0u);
}

}  // namespace

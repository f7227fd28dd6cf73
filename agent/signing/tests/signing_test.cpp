#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/valid.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "base64.h"
#include "cnpj.h"
#include "invoice_signer.h"
#include "nfe_document.h"
#include "pkcs11_store.h"
#include "signing_error.h"
#include "support/test_pki.h"
#include "xml_signer.h"

namespace fs = std::filesystem;
using namespace tavrino;

namespace {

using testkit::read_file;

std::string sample(const char* name) { return read_file(fs::path(TAVRINO_TEST_DATA) / name); }

signing::NfceUrlTable urls() { return signing::NfceUrlTable::load(TAVRINO_NFCE_URLS); }

// Element children of a node, by local name, in document order.
std::vector<std::string> child_names(xmlNode* node) {
  std::vector<std::string> out;
  for (xmlNode* c = node->children; c; c = c->next) {
    out.push_back(c->type == XML_ELEMENT_NODE ? reinterpret_cast<const char*>(c->name) : "#text");
  }
  return out;
}

class Signing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    company_ = new testkit::TestIdentity(
        testkit::make_identity("COMERCIO DE PECAS SAO JOAO LTDA", "11222333000181", 0x1A2B3C));
    other_ = new testkit::TestIdentity(
        testkit::make_identity("OUTRA EMPRESA SA", "00000000000191", 0x77));
    token_ = new testkit::SoftHsmToken();
    token_->import(*company_, "01");
    token_->import(*other_, "02");
  }
  static void TearDownTestSuite() {
    delete token_;
    delete other_;
    delete company_;
  }

  // Writes the document and the signer's certificate, and asks the xmlsec1 tool.
  static void expect_xmlsec1_verifies(const std::string& xml, const testkit::TestIdentity& id) {
    testkit::TempDir dir;
    std::ofstream(dir.path() / "signed.xml", std::ios::binary) << xml;
    testkit::write_pem(id, dir.path() / "key.pem", dir.path() / "cert.pem");
    std::string out;
    const int rc = testkit::run("xmlsec1 --verify --id-attr:Id infNFe --trusted-pem " +
                                    (dir.path() / "cert.pem").string() + " " +
                                    (dir.path() / "signed.xml").string(),
                                &out);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("OK"), std::string::npos) << out;
  }

  static testkit::TestIdentity* company_;
  static testkit::TestIdentity* other_;
  static testkit::SoftHsmToken* token_;
};
testkit::TestIdentity* Signing::company_ = nullptr;
testkit::TestIdentity* Signing::other_ = nullptr;
testkit::SoftHsmToken* Signing::token_ = nullptr;

TEST_F(Signing, SoftwareAndTokenKeysGiveSignaturesXmlsec1Verifies) {
  certificate::Pkcs11Store store({{testkit::SoftHsmToken::kModule}, {}});
  for (const bool on_token : {false, true}) {
    for (const char* file : {"nfe55.xml", "nfce65.xml"}) {
      SCOPED_TRACE(std::string(file) + (on_token ? " token" : " software"));
      auto key = on_token
                     ? store.open_signing_key(company_->serial_hex, testkit::SoftHsmToken::kPin)
                     : certificate::make_software_key(company_->key.get(), company_->cert.get());
      const auto signed_doc =
          signing::sign_invoice(sample(file), *key, urls(), "CSC-DE-TESTE", "000001");
      expect_xmlsec1_verifies(signed_doc.xml, *company_);
    }
  }
}

TEST_F(Signing, DocumentIsRegeneratedAndSignatureHasTheRequiredShape) {
  auto key = certificate::make_software_key(company_->key.get(), company_->cert.get());
  const auto result = signing::sign_invoice(sample("nfe55.xml"), *key, urls(), "", "");
  const std::string& xml = result.xml;

  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
  for (const unsigned char c : xml) ASSERT_LT(c, 0x80) << "accents must be removed";
  EXPECT_NE(xml.find("<xNome>Comercio de Pecas Sao Joao Ltda</xNome>"), std::string::npos);
  EXPECT_NE(xml.find("aco inoxidavel &amp; arruela"), std::string::npos);
  EXPECT_EQ(xml.find(">\n  <"), std::string::npos) << "no whitespace between elements";
  EXPECT_NE(
      xml.find(
          "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
          "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
          "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
          "<Reference URI=\"#NFe35241211222333000181550010000012341000012346\"><Transforms>"
          "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
          "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
          "</Transforms><DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
          "<DigestValue>"),
      std::string::npos)
      << xml;

  xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, 0);
  ASSERT_NE(doc, nullptr);
  xmlNode* nfe = xmlDocGetRootElement(doc);
  EXPECT_EQ(child_names(nfe), (std::vector<std::string>{"infNFe", "Signature"}));
  xmlNode* sig = nfe->last;
  const std::string value =
      signing::node_text(signing::child_element(sig, "SignatureValue", signing::kDsigNamespace));
  EXPECT_EQ(value.size(), 344u);  // RSA-2048, Base64, one line
  xmlNode* x509 = signing::child_element(
      signing::child_element(signing::child_element(sig, "KeyInfo", signing::kDsigNamespace),
                             "X509Data", signing::kDsigNamespace),
      "X509Certificate", signing::kDsigNamespace);
  ASSERT_NE(x509, nullptr);
  EXPECT_EQ(x509->next, nullptr) << "only the signer's certificate";
  unsigned char* der = nullptr;
  const int len = i2d_X509(company_->cert.get(), &der);
  EXPECT_EQ(signing::node_text(x509),
            certificate::base64_encode(std::string(reinterpret_cast<char*>(der), len)));
  OPENSSL_free(der);
  xmlFreeDoc(doc);
}

TEST_F(Signing, CharactersWithoutAPlainFormStayValidUtf8) {
  auto xml = sample("nfe55.xml");
  xml.replace(xml.find("Bela Vista"), 10, "Sala Nº 5 – 10°");
  auto key = certificate::make_software_key(company_->key.get(), company_->cert.get());
  const auto result = signing::sign_invoice(xml, *key, urls(), "", "");
  EXPECT_NE(result.xml.find("<xBairro>Sala No 5 \u2013 10\u00b0</xBairro>"), std::string::npos);
  expect_xmlsec1_verifies(result.xml, *company_);
}

TEST_F(Signing, NfceGetsSupplementBetweenInfNFeAndSignature) {
  auto key = certificate::make_software_key(company_->key.get(), company_->cert.get());
  const auto result =
      signing::sign_invoice(sample("nfce65.xml"), *key, urls(), "CSC-DE-TESTE", "000001");
  xmlDoc* doc =
      xmlReadMemory(result.xml.data(), static_cast<int>(result.xml.size()), nullptr, nullptr, 0);
  ASSERT_NE(doc, nullptr);
  xmlNode* nfe = xmlDocGetRootElement(doc);
  EXPECT_EQ(child_names(nfe), (std::vector<std::string>{"infNFe", "infNFeSupl", "Signature"}));
  xmlNode* supl = signing::child_element(nfe, "infNFeSupl");
  const std::string key44 = "35241211222333000181650010000000421000000429";
  const std::string params = key44 + "|2|2|1";
  EXPECT_EQ(signing::node_text(signing::child_element(supl, "qrCode")),
            "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=" + params + "|" +
                signing::sha1_hex_upper(params + "CSC-DE-TESTE"));
  EXPECT_EQ(signing::node_text(signing::child_element(supl, "urlChave")),
            "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
  xmlFreeDoc(doc);
}

TEST_F(Signing, OfflineNfceQrCodeCarriesTheHexOfTheSignaturesDigestValue) {
  auto xml = sample("nfce65.xml");
  xml.replace(xml.find("<tpEmis>1</tpEmis>"), 18, "<tpEmis>9</tpEmis>");
  auto key = certificate::make_software_key(company_->key.get(), company_->cert.get());
  const auto result = signing::sign_invoice(xml, *key, urls(), "CSC-DE-TESTE", "0003");
  expect_xmlsec1_verifies(result.xml, *company_);
  xmlDoc* doc =
      xmlReadMemory(result.xml.data(), static_cast<int>(result.xml.size()), nullptr, nullptr, 0);
  ASSERT_NE(doc, nullptr);
  xmlNode* nfe = xmlDocGetRootElement(doc);
  const auto ds = [](xmlNode* n, const char* name) {
    return signing::child_element(n, name, signing::kDsigNamespace);
  };
  const std::string digest = signing::node_text(
      ds(ds(ds(signing::child_element(nfe, "Signature", signing::kDsigNamespace), "SignedInfo"),
            "Reference"),
         "DigestValue"));
  ASSERT_EQ(digest.size(), 28u);
  std::string hex;
  for (const unsigned char c : digest) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", c);
    hex += two;
  }
  const std::string params =
      "35241211222333000181650010000000421000000429|2|2|07|9.00|" + hex + "|3";
  EXPECT_EQ(signing::node_text(
                signing::child_element(signing::child_element(nfe, "infNFeSupl"), "qrCode")),
            "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=" + params + "|" +
                signing::sha1_hex_upper(params + "CSC-DE-TESTE"));
  xmlFreeDoc(doc);
}

TEST_F(Signing, IssuerOfAnotherCompanyIsRefused) {
  auto key = certificate::make_software_key(other_->key.get(), other_->cert.get());
  try {
    signing::sign_invoice(sample("nfe55.xml"), *key, urls(), "", "");
    FAIL() << "signed with another company's certificate";
  } catch (const signing::SigningError& e) {
    EXPECT_STREQ(e.what(), "O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
  }
}

// Should the reference ever resolve to another element, the digest of infNFe itself decides.
TEST_F(Signing, SignatureOfAnotherElementThanInfNFeIsRefused) {
  auto document = signing::load_nfe(sample("nfe55.xml"));
  xmlNode* decoy = xmlNewChild(document.nfe, nullptr, BAD_CAST "decoy", nullptr);
  xmlAttr* decoy_id = xmlNewProp(decoy, BAD_CAST "Id", BAD_CAST document.id.c_str());
  xmlRemoveID(document.doc.get(), xmlHasNsProp(document.inf_nfe, BAD_CAST "Id", nullptr));
  ASSERT_NE(xmlAddID(nullptr, document.doc.get(), BAD_CAST document.id.c_str(), decoy_id), nullptr);
  try {
    signing::sign_nfe(document, company_->key.get(), company_->cert.get());
    FAIL() << "signed the decoy";
  } catch (const signing::SigningError& e) {
    EXPECT_STREQ(e.what(), "A referência da assinatura não corresponde ao elemento infNFe");
  }
}

TEST_F(Signing, NfceWithoutCscOrKnownStateFails) {
  auto key = certificate::make_software_key(company_->key.get(), company_->cert.get());
  EXPECT_THROW(signing::sign_invoice(sample("nfce65.xml"), *key, urls(), "", ""),
               signing::SigningError);
  // A table without the issuer's state (an edited copy in the install folder) names the state.
  auto mg = sample("nfce65.xml");
  mg.replace(mg.find("<cUF>35</cUF>"), 13, "<cUF>31</cUF>");
  const auto only_sp = signing::NfceUrlTable::parse(
      "SP;2;https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode;https://x/consulta\n");
  try {
    signing::sign_invoice(mg, *key, only_sp, "CSC", "1");
    FAIL();
  } catch (const signing::SigningError& e) {
    EXPECT_NE(std::string(e.what()).find("UF MG"), std::string::npos) << e.what();
  }
}

TEST_F(Signing, NfceOfEveryStateGetsItsAddresses) {
  auto key = certificate::make_software_key(company_->key.get(), company_->cert.get());
  const auto table = urls();
  const char* const codes[] = {"11", "12", "13", "14", "15", "16", "17", "21", "22",
                               "23", "24", "25", "26", "27", "28", "29", "31", "32",
                               "33", "35", "41", "42", "43", "50", "51", "52", "53"};
  for (const char* code : codes) {
    const std::string uf = signing::uf_of_code(code);
    SCOPED_TRACE(uf);
    for (const char* amb : {"1", "2"}) {
      const auto* row = table.find(uf, amb);
      ASSERT_NE(row, nullptr) << "no row for tpAmb " << amb;
      EXPECT_TRUE(row->qr_code.rfind("http://", 0) == 0 || row->qr_code.rfind("https://", 0) == 0);
    }
    auto xml = sample("nfce65.xml");
    xml.replace(xml.find("<cUF>35</cUF>"), 13, std::string("<cUF>") + code + "</cUF>");
    const auto result = signing::sign_invoice(xml, *key, table, "CSC-DE-TESTE", "000001");
    xmlDoc* doc =
        xmlReadMemory(result.xml.data(), static_cast<int>(result.xml.size()), nullptr, nullptr, 0);
    ASSERT_NE(doc, nullptr);
    xmlNode* supl = signing::child_element(xmlDocGetRootElement(doc), "infNFeSupl");
    ASSERT_NE(supl, nullptr);
    EXPECT_EQ(signing::node_text(signing::child_element(supl, "qrCode"))
                  .rfind(table.find(uf, "2")->qr_code + "?p=", 0),
              0u);
    EXPECT_EQ(signing::node_text(signing::child_element(supl, "urlChave")),
              table.find(uf, "2")->url_chave);
    xmlFreeDoc(doc);
  }
}

TEST(CnpjCheck, IssuerAgainstCertificate) {
  struct Case {
    const char* issuer;
    const char* cert;
    const char* error;  // nullptr: passes
  } cases[] = {
      {"11222333000181", "11222333000181", nullptr},      // same company
      {"11.222.333/0002-62", "11222333000181", nullptr},  // a branch
      {"00000000000191", "11222333000181",
       "O CNPJ do Documento é diferente do CNPJ do Certificado Digital"},
      {"11222333000182", "11222333000181", "Erro CNPJ Documento: "},  // wrong check digits
      {"12345678909", "11222333000181", nullptr},                     // a CPF: not checked
      {"11222333000181", "", nullptr},                                // certificate without CNPJ
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.issuer);
    if (!c.error) {
      EXPECT_NO_THROW(signing::check_issuer(c.issuer, c.cert));
      continue;
    }
    try {
      signing::check_issuer(c.issuer, c.cert);
      ADD_FAILURE() << "not refused";
    } catch (const signing::SigningError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
    }
  }
}

TEST(CnpjCheck, CertificateCnpjFromOtherNameElseCommonName) {
  const auto both = testkit::make_identity("EMPRESA A", "11222333000181", 1, true, false);
  EXPECT_EQ(signing::certificate_cnpj(both.cert.get()), "11222333000181");
  const auto cn_only = testkit::make_identity("EMPRESA B", "00000000000191", 2, false, true);
  EXPECT_EQ(signing::certificate_cnpj(cn_only.cert.get()), "00000000000191");
  const auto none = testkit::make_identity("FULANO DE TAL", "x", 3, false, false);
  EXPECT_EQ(signing::certificate_cnpj(none.cert.get()), "");
}

TEST(QrCode, HashVectorAndForms) {
  EXPECT_EQ(signing::sha1_hex_upper("28170800156225000131650110000151341562040824|2|1|1"
                                    "SEU-CODIGO-CSC-CONTRIBUINTE-36-CARACTERES"),
            "DC6AE2C2B9A992BE59679AC365E29922DE6B7511");
  const std::string csc = "SEU-CODIGO-CSC-CONTRIBUINTE-36-CARACTERES";
  const std::string offline = "28170800156225000131650110000151341562040824|2|1|14|10.00|61623d|1";
  const std::string offline_v2 =
      "https://q?p=" + offline + "|" + signing::sha1_hex_upper(offline + csc);
  using V = signing::QrCodeVersion;
  struct Case {
    V version;
    const char* tp_emis;
    std::string expected;  // empty: refused
  } cases[] = {
      {V::v2, "1",
       "https://q?p=28170800156225000131650110000151341562040824|2|1|1|"
       "DC6AE2C2B9A992BE59679AC365E29922DE6B7511"},
      {V::v2, "9", offline_v2},
      {V::v3, "1", "https://q?p=28170800156225000131650110000151341562040824|3|1"},
      // Contingency under 3.00 keeps the 2.00 offline form, hashed with the CSC.
      {V::v3, "9", offline_v2},
      {static_cast<V>(4), "1", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.version)) + "/" + c.tp_emis);
    const signing::QrCodeInput in{"https://q",
                                  "28170800156225000131650110000151341562040824",
                                  "1",
                                  c.tp_emis,
                                  "2017-08-14T10:00:00-03:00",
                                  "10.00",
                                  "ab=",
                                  csc,
                                  "000001",
                                  c.version};
    if (c.expected.empty()) {
      try {
        signing::nfce_qr_code(in);
        ADD_FAILURE() << "an unknown version was accepted";
      } catch (const signing::SigningError& e) {
        EXPECT_NE(std::string(e.what()).find("use 2 ou 3"), std::string::npos) << e.what();
      }
      continue;
    }
    EXPECT_EQ(signing::nfce_qr_code(in), c.expected);
  }
}

// Under 3.00 an NFC-e signed online needs no CSC; one in contingency still does.
TEST_F(Signing, QrCodeVersion3NeedsTheCscOnlyInContingency) {
  auto key = certificate::make_software_key(company_->key.get(), company_->cert.get());
  const auto v3 = signing::QrCodeVersion::v3;
  const auto result = signing::sign_invoice(sample("nfce65.xml"), *key, urls(), "", "", v3);
  expect_xmlsec1_verifies(result.xml, *company_);
  xmlDoc* doc =
      xmlReadMemory(result.xml.data(), static_cast<int>(result.xml.size()), nullptr, nullptr, 0);
  ASSERT_NE(doc, nullptr);
  xmlNode* supl = signing::child_element(xmlDocGetRootElement(doc), "infNFeSupl");
  EXPECT_EQ(signing::node_text(signing::child_element(supl, "qrCode")),
            "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p="
            "35241211222333000181650010000000421000000429|3|2");
  xmlFreeDoc(doc);

  auto offline = sample("nfce65.xml");
  offline.replace(offline.find("<tpEmis>1</tpEmis>"), 18, "<tpEmis>9</tpEmis>");
  try {
    signing::sign_invoice(offline, *key, urls(), "", "", v3);
    FAIL() << "signed a contingency NFC-e without the CSC its QR code needs";
  } catch (const signing::SigningError& e) {
    EXPECT_NE(std::string(e.what()).find("contingência"), std::string::npos) << e.what();
  }
  const auto with_csc = signing::sign_invoice(offline, *key, urls(), "CSC-DE-TESTE", "3", v3);
  EXPECT_NE(with_csc.xml.find("|2|2|07|9.00|"), std::string::npos);
}

TEST(LoadNfe, RefusesWhatIsNotAnInvoiceOfLayout400) {
  const std::string good = sample("nfe55.xml");
  auto edit = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const std::pair<std::string, const char*> cases[] = {
      {"<NFe><x/>", "XML mal formado"},
      {"not xml", "XML mal formado"},
      {edit("http://www.portalfiscal.inf.br/nfe", "urn:other"), "elemento NFe"},
      {edit("versao=\"4.00\"", "versao=\"3.10\""), "versão \"3.10\""},
      {edit("Id=\"NFe3524", "Id=\"CTe3524"), "atributo Id"},
      {edit("Id=\"NFe35241211222333000181550010000012341000012346\"", "Id=\"NFe123\""),
       "atributo Id"},
      {edit("<mod>55</mod>", "<mod>57</mod>"), "modelo \"57\""},
      // the reference must reach infNFe and nothing else
      {edit("<natOp>", "<natOp xml:id=\"NFe35241211222333000181550010000012341000012346\">"),
       "aparece também em outro elemento"},
      {edit("<ide>", "<ide Id=\"NFe35241211222333000181550010000012341000012346\">"),
       "aparece também em outro elemento"},
      {edit(
           "</NFe>",
           "<w xmlns=\"urn:w\" xml:id=\"NFe35241211222333000181550010000012341000012346\"/></NFe>"),
       "aparece também em outro elemento"},
      {edit("</NFe>",
            "<infNFe versao=\"4.00\" Id=\"NFe35241211222333000181550010000012341000012355\">"
            "<ide><mod>55</mod></ide></infNFe></NFe>"),
       "mais de um elemento infNFe"},
      {edit("<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
            "<?xml version=\"1.0\"?><!DOCTYPE NFe [<!ENTITY e \"x\">]>"),
       "DOCTYPE"},
      // Prefixed NF-e elements with one that has no namespace at all.
      {"<n:NFe xmlns:n=\"http://www.portalfiscal.inf.br/nfe\"><n:infNFe versao=\"4.00\" "
       "Id=\"NFe35241211222333000181550010000012341000012346\"><n:ide><n:mod>55</n:mod>"
       "<tpAmb>2</tpAmb></n:ide></n:infNFe></n:NFe>",
       "elemento tpAmb sem namespace"},
  };
  for (const auto& [xml, why] : cases) {
    SCOPED_TRACE(why);
    try {
      signing::load_nfe(xml);
      ADD_FAILURE() << "accepted";
    } catch (const signing::SigningError& e) {
      EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
    }
  }
}

TEST(LoadNfe, TakesTheDocumentOutOfNfeProc) {
  std::string body = sample("nfe55.xml");
  body = body.substr(body.find("<NFe"));
  body.replace(0, body.find('>') + 1, "<NFe>");
  const std::string proc =
      "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">" + body +
      "<protNFe versao=\"4.00\"/></nfeProc>";
  const auto doc = signing::load_nfe(proc);
  const std::string xml = signing::serialize(doc);
  EXPECT_NE(xml.find("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe"),
            std::string::npos)
      << xml;
  EXPECT_EQ(xml.find("protNFe"), std::string::npos);
  EXPECT_EQ(xml.find("default:"), std::string::npos);
}

}  // namespace

#include "credit_query.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "credquery/scrambling.h"
#include "mq_client.h"
#include "platform/cp1252.h"

namespace credquery {

namespace {

constexpr std::size_t kQueueManagerField = 10;
constexpr std::size_t kStemField = 15;

std::string trim_trailing_blanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

// Texts are written here in UTF-8 and cross the library boundary in code page 1252.
std::string text(std::string_view utf8) { return platform::utf8_to_cp1252(utf8); }

std::string with_reason(std::string_view utf8, MQLONG reason) {
  return text(utf8) + std::to_string(reason);
}

// Handles opened by one call; whatever was opened is closed and the connection ended, on every
// path.
class Session {
 public:
  Session(const MqApi& mq) : mq_(mq) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Keeps the first failure: later ones (while cleaning up after it) do not replace it.
  void fail(std::string message) {
    if (!failure_) failure_ = std::move(message);
  }
  bool failed() const { return failure_.has_value(); }
  const std::string& failure() const { return *failure_; }

  bool connect(const std::string& queue_manager) {
    MQCHAR48 name;
    mqi::set_field(name, queue_manager.c_str());
    MQLONG cc = 0, reason = 0;
    mq_.conn(name, &hconn_, &cc, &reason);
    if (cc == mqi::MQCC_FAILED) {
      fail(with_reason("Erro [1] no XCONNECT. Código de erro: ", reason));
      return false;
    }
    // Already connected: the connection belongs to the host, which ends it itself.
    connected_ = true;
    owns_connection_ = reason != mqi::MQRC_ALREADY_CONNECTED;
    return true;
  }

  bool open_request_queue(const std::string& name) {
    MQOD od = mqi::default_od();
    od.ObjectType = mqi::MQOT_Q;
    mqi::set_field(od.ObjectName, name.c_str());
    return open(
        od, mqi::MQOO_OUTPUT | mqi::MQOO_FAIL_IF_QUIESCING, request_,
        "Erro [1] no XOPEN. Código de erro: ", "Erro [2] no XOPEN. Fila não pode ser aberta.");
  }

  bool open_reply_queue() {
    MQOD od = mqi::default_od();
    od.ObjectType = mqi::MQOT_Q;
    mqi::set_field(od.ObjectName, kReplyModelQueue);
    mqi::set_field(od.DynamicQName, kDynamicQueueName);
    if (!open(od, mqi::MQOO_INPUT_AS_Q_DEF | mqi::MQOO_FAIL_IF_QUIESCING, reply_,
              "Erro [1] no XOPENRESP. Código de erro: ",
              "Erro [2] no XOPENRESP. Fila não pode ser aberta.")) {
      return false;
    }
    std::memcpy(reply_queue_name_, od.ObjectName, sizeof reply_queue_name_);
    return true;
  }

  bool put(const std::string& data) {
    MQMD md = mqi::default_md();
    md.Report = mqi::MQRO_NONE;
    md.MsgType = mqi::MQMT_DATAGRAM;
    md.Expiry = mqi::MQEI_UNLIMITED;
    md.Encoding = mqi::MQENC_NATIVE;
    md.CodedCharSetId = mqi::MQCCSI_Q_MGR;
    std::memcpy(md.Format, mqi::MQFMT_STRING, sizeof md.Format);
    md.Priority = mqi::MQPRI_PRIORITY_AS_Q_DEF;
    md.Persistence = mqi::MQPER_PERSISTENCE_AS_Q_DEF;
    std::memcpy(md.ReplyToQ, reply_queue_name_, sizeof md.ReplyToQ);
    MQPMO pmo = mqi::default_pmo();
    pmo.Options = mqi::MQPMO_NONE;
    pmo.Timeout = -1;
    MQLONG cc = 0, reason = 0;
    mq_.put(hconn_, *request_, &md, &pmo, static_cast<MQLONG>(data.size()),
            const_cast<char*>(data.data()), &cc, &reason);
    if (reason != mqi::MQRC_NONE || cc == mqi::MQCC_FAILED) {
      fail(with_reason("Erro [1] no XPUT. Código de erro: ", reason));
      return false;
    }
    return true;
  }

  // One reply message, unscrambled; nullopt after a failure.
  std::optional<std::string> get_part() {
    MQMD md = mqi::default_md();
    md.Encoding = mqi::MQENC_NATIVE;
    md.CodedCharSetId = mqi::MQCCSI_Q_MGR;
    MQGMO gmo = mqi::default_gmo();
    gmo.Options = mqi::MQGMO_WAIT | mqi::MQGMO_CONVERT;
    gmo.WaitInterval = kWaitInterval;
    get_buffer_.resize(kGetBufferSize);
    MQLONG length = 0, cc = 0, reason = 0;
    mq_.get(hconn_, *reply_, &md, &gmo, kGetBufferSize, get_buffer_.data(), &length, &cc, &reason);
    if (reason == mqi::MQRC_NO_MSG_AVAILABLE) {
      // Waiting again would hold the host's till without end; the service is not answering.
      fail(text("Erro [3] no XGET. Tempo de espera esgotado."));
      return std::nullopt;
    }
    if (reason == mqi::MQRC_TRUNCATED_MSG_FAILED) {
      fail(text("Erro [2] no XGET. Mensagem truncada. "));
      return std::nullopt;
    }
    if (reason != mqi::MQRC_NONE || cc == mqi::MQCC_FAILED) {
      fail(with_reason("Erro [1] no XGET. Código de erro: ", reason));
      return std::nullopt;
    }
    const auto received = static_cast<std::size_t>(std::clamp<MQLONG>(length, 0, kGetBufferSize));
    return unscramble(std::string_view(get_buffer_.data(), received));
  }

  // Closes the queues and ends the connection. After a failure the cleanup's own failures do not
  // hide it; otherwise each failure here replaces the one before, the disconnect's last.
  void finish() {
    const bool earlier_failure = failed();
    const auto report = [&](std::string message) {
      if (!earlier_failure) failure_ = std::move(message);
    };
    if (const auto reason = close(request_))
      report(with_reason("Erro [1] no XCLOSE. Código de erro: ", *reason));
    if (const auto reason = close(reply_))
      report(with_reason("Erro [2] no XCLOSE. Código de erro: ", *reason));
    if (connected_ && owns_connection_) {
      MQLONG cc = 0, reason = 0;
      mq_.disc(&hconn_, &cc, &reason);
      if (reason != mqi::MQRC_NONE || cc == mqi::MQCC_FAILED)
        report(with_reason("Erro [1] no XDISC. Código de erro: ", reason));
    }
    connected_ = false;
  }

  ~Session() { finish(); }

 private:
  bool open(MQOD& od, MQLONG options, std::optional<MQHOBJ>& handle, std::string_view reason_text,
            std::string_view failed_text) {
    MQHOBJ hobj = mqi::MQHO_UNUSABLE_HOBJ;
    MQLONG cc = 0, reason = 0;
    mq_.open(hconn_, &od, options, &hobj, &cc, &reason);
    // A warning still leaves the queue open, and it must be closed again.
    if (cc != mqi::MQCC_FAILED) handle = hobj;
    if (reason != mqi::MQRC_NONE) {
      fail(with_reason(reason_text, reason));
      return false;
    }
    if (cc == mqi::MQCC_FAILED) {
      fail(text(failed_text));
      return false;
    }
    return true;
  }

  // The reason of a failed close; nothing when it closed (or the queue was never opened).
  std::optional<MQLONG> close(std::optional<MQHOBJ>& handle) {
    if (!handle) return std::nullopt;
    MQLONG cc = 0, reason = 0;
    mq_.close(hconn_, &*handle, mqi::MQCO_NONE, &cc, &reason);
    handle.reset();
    if (reason == mqi::MQRC_NONE && cc != mqi::MQCC_FAILED) return std::nullopt;
    return reason;
  }

  const MqApi& mq_;
  MQHCONN hconn_ = mqi::MQHC_UNUSABLE_HCONN;
  bool connected_ = false;
  bool owns_connection_ = false;
  std::optional<MQHOBJ> request_;
  std::optional<MQHOBJ> reply_;
  MQCHAR48 reply_queue_name_{};
  std::vector<char> get_buffer_;
  std::optional<std::string> failure_;
};

}  // namespace

Request parse_request(std::string_view buffer) {
  const auto field = [&](std::size_t from, std::size_t size) {
    return from < buffer.size() ? buffer.substr(from, size) : std::string_view();
  };
  Request request;
  request.queue_manager = trim_trailing_blanks(field(0, kQueueManagerField));
  request.request_queue =
      trim_trailing_blanks(field(kQueueManagerField, kStemField)) + kRequestQueueSuffix;
  request.query = std::string(field(kQueueManagerField + kStemField, std::string_view::npos));
  return request;
}

std::string run_query(const MqApi& mq, const Request& request, int (*draw_row)()) {
  if (request.query.size() > kMaxQueryLength) {
    return text("Erro [1] na consulta. Texto da consulta com mais de 1000 caracteres.");
  }
  Session session(mq);
  std::string answer;
  if (session.connect(request.queue_manager) && session.open_request_queue(request.request_queue) &&
      session.open_reply_queue() && session.put(scramble(request.query, draw_row()))) {
    // The service may split its answer; the last part ends in ETX.
    while (answer.empty() || answer.back() != kEtx) {
      auto part = session.get_part();
      if (!part) break;
      answer += *part;
    }
  }
  session.finish();
  return session.failed() ? session.failure() : answer;
}

std::string consult(std::string_view buffer) {
  const Request request = parse_request(buffer);
  std::string error;
  const MqApi* mq = load_mq_api(error);
  if (!mq) {
    return text("Erro [1] no XCONNECT. Cliente MQ não pode ser carregado: ") + error;
  }
  return run_query(*mq, request, random_row);
}

}  // namespace credquery

// In-process queue manager and credit bureau responder behind the MQI calls. See mqsim.h.
#include "mqsim.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "credquery/scrambling.h"
#include "mqi.h"

#if defined(_WIN32)
#define MQSIM_EXPORT __declspec(dllexport)
#else
#define MQSIM_EXPORT __attribute__((visibility("default")))
#endif

namespace {

using namespace mqi;

constexpr const char* kModelQueue = "SYSTEM.MQSC.REPLY.QUEUE";
constexpr MQLONG MQMT_REPLY = 2;
constexpr MQLONG MQRC_CONNECTION_BROKEN = 2009;
constexpr MQLONG MQRC_MD_ERROR = 2026;
constexpr MQLONG MQRC_NOT_OPEN_FOR_INPUT = 2037;
constexpr MQLONG MQRC_NOT_OPEN_FOR_OUTPUT = 2039;
constexpr MQLONG MQRC_OD_ERROR = 2044;
constexpr MQLONG MQRC_GMO_ERROR = 2186;
constexpr MQLONG MQRC_PMO_ERROR = 2173;
constexpr MQLONG MQOO_INPUT_MASK = 0x0000000F;  // as defined, shared, exclusive, browse-less input
constexpr MQLONG MQWI_UNLIMITED = -1;

std::string env(const char* name, const char* fallback = "") {
  const char* value = std::getenv(name);
  return value ? value : fallback;
}

std::set<std::string> split_list(const std::string& text) {
  std::set<std::string> items;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    while (!item.empty() && item.back() == ' ') item.pop_back();
    while (!item.empty() && item.front() == ' ') item.erase(item.begin());
    if (!item.empty()) items.insert(item);
  }
  return items;
}

struct Config {
  std::string queue_manager = "QMSIM";
  std::set<std::string> request_queues{"CONSULTA.INPUT.FILA"};
  std::set<std::string> faults;
  int parts = 1;
  std::optional<long> max_wait_ms;
  std::optional<std::string> answer;
  bool trace = false;

  static Config from_environment() {
    Config c;
    c.queue_manager = env("MQSIM_QMGR", "QMSIM");
    const std::string queues = env("MQSIM_QUEUES");
    if (!queues.empty()) c.request_queues = split_list(queues);
    c.faults = split_list(env("MQSIM_FAULT"));
    c.parts = std::max(1, std::atoi(env("MQSIM_PARTS", "1").c_str()));
    if (const std::string w = env("MQSIM_MAX_WAIT_MS"); !w.empty())
      c.max_wait_ms = std::atol(w.c_str());
    if (const char* a = std::getenv("MQSIM_ANSWER")) c.answer = a;
    c.trace = std::getenv("MQSIM_TRACE") != nullptr;
    return c;
  }
  bool fault(const char* name) const { return faults.count(name) != 0; }
};

struct Message {
  MQMD md;
  std::string data;
};

struct Queue {
  bool temporary = false;
  std::deque<Message> messages;
};

struct Object {
  MQHCONN hconn;
  std::string queue;
  MQLONG options;
};

bool is_zero(const MQBYTE24& id) {
  return std::all_of(std::begin(id), std::end(id), [](MQBYTE b) { return b == 0; });
}

std::string id_text(const MQBYTE24& id) {
  if (is_zero(id)) return "none";
  static const char* digits = "0123456789ABCDEF";
  std::string hex;
  for (MQBYTE b : id) {
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

template <std::size_t N>
std::string quoted(const MQCHAR (&field)[N]) {
  return "'" + std::string(field_text(field)) + "'";
}

class QueueManager {
 public:
  ~QueueManager() { stop_responder(); }

  void reset() {
    std::lock_guard life(responder_lock_);
    stop_responder();
    std::lock_guard lock(m_);
    queues_.clear();
    objects_.clear();
    connections_.clear();
    journal_.clear();
    next_hconn_ = 1;
    next_hobj_ = 1;
    next_dynamic_ = 1;
    next_message_ = 1;
    wake_.notify_all();
  }

  std::string journal() {
    std::lock_guard lock(m_);
    std::string all;
    for (const auto& line : journal_) all += line + "\n";
    return all;
  }

  int open_objects() {
    std::lock_guard lock(m_);
    return static_cast<int>(objects_.size());
  }

  int connections() {
    std::lock_guard lock(m_);
    return static_cast<int>(connections_.size());
  }

  void conn(const MQCHAR* name, MQHCONN* hconn, MQLONG* cc, MQLONG* reason) {
    std::lock_guard life(responder_lock_);
    std::lock_guard lock(m_);
    config_ = Config::from_environment();
    if (!responder_.joinable()) {
      responder_ = std::jthread([this](std::stop_token stop) { respond(stop); });
    }
    std::string requested;
    for (int i = 0; i < 48 && name && name[i] != '\0'; ++i) requested += name[i];
    while (!requested.empty() && requested.back() == ' ') requested.pop_back();

    *hconn = MQHC_UNUSABLE_HCONN;
    if (config_.fault("connect_refused")) {
      done(cc, reason, MQRC_Q_MGR_NOT_AVAILABLE);
    } else if (!requested.empty() && requested != config_.queue_manager) {
      done(cc, reason, MQRC_Q_MGR_NAME_ERROR);
    } else {
      *hconn = next_hconn_++;
      connections_.insert(*hconn);
      if (config_.fault("already_connected")) {
        *cc = MQCC_WARNING;
        *reason = MQRC_ALREADY_CONNECTED;
      } else {
        done(cc, reason, MQRC_NONE);
      }
    }
    log("MQCONN qmgr='" + requested + "'", *cc, *reason);
  }

  void open(MQHCONN hconn, void* desc, MQLONG options, MQHOBJ* hobj, MQLONG* cc, MQLONG* reason) {
    std::lock_guard lock(m_);
    auto* od = static_cast<MQOD*>(desc);
    *hobj = MQHO_UNUSABLE_HOBJ;
    if (!connections_.count(hconn)) return log("MQOPEN", cc, reason, MQRC_HCONN_ERROR);
    if (std::memcmp(od->StrucId, "OD  ", 4) != 0 || od->Version < 1 || od->ObjectType != MQOT_Q)
      return log("MQOPEN", cc, reason, MQRC_OD_ERROR);

    const std::string name(field_text(od->ObjectName));
    std::string line = "MQOPEN " + quoted(od->ObjectName) + " options=" + std::to_string(options);
    std::string queue = name;
    if (name == kModelQueue) {
      line += " dynamic=" + quoted(od->DynamicQName);
      if (config_.fault("no_model_queue")) return log(line, cc, reason, MQRC_UNKNOWN_OBJECT_NAME);
      std::string pattern(field_text(od->DynamicQName));
      if (!pattern.empty() && pattern.back() == '*') {
        pattern.pop_back();
        char unique[17];
        std::snprintf(unique, sizeof unique, "%016llX",
                      static_cast<unsigned long long>(next_dynamic_++));
        pattern += unique;
      }
      queue = pattern.substr(0, 48);
      queues_[queue].temporary = true;
      set_field(od->ObjectName, queue.c_str());
      line += " -> '" + queue + "'";
    } else if (config_.request_queues.count(name) && !config_.fault("unknown_queue")) {
      queues_[name];
    } else if (!queues_.count(name) || config_.request_queues.count(name)) {
      return log(line, cc, reason, MQRC_UNKNOWN_OBJECT_NAME);
    }
    *hobj = next_hobj_++;
    objects_[*hobj] = Object{hconn, queue, options};
    log(line, cc, reason, MQRC_NONE);
  }

  void put(MQHCONN hconn, MQHOBJ hobj, void* desc, void* options, MQLONG length, void* buffer,
           MQLONG* cc, MQLONG* reason) {
    std::lock_guard lock(m_);
    auto* md = static_cast<MQMD*>(desc);
    auto* pmo = static_cast<MQPMO*>(options);
    const Object* object = find(hconn, hobj);
    if (!object)
      return log("MQPUT", cc, reason,
                 connections_.count(hconn) ? MQRC_HOBJ_ERROR : MQRC_HCONN_ERROR);
    std::ostringstream line;
    line << "MQPUT '" << object->queue << "'";
    if (std::memcmp(md->StrucId, "MD  ", 4) != 0 || md->Version < 1)
      return log(line.str(), cc, reason, MQRC_MD_ERROR);
    if (std::memcmp(pmo->StrucId, "PMO ", 4) != 0 || pmo->Version < 1)
      return log(line.str(), cc, reason, MQRC_PMO_ERROR);
    line << " report=" << md->Report << " type=" << md->MsgType << " expiry=" << md->Expiry
         << " encoding=" << md->Encoding << " ccsid=" << md->CodedCharSetId
         << " format=" << quoted(md->Format) << " priority=" << md->Priority
         << " persistence=" << md->Persistence << " msgid=" << id_text(md->MsgId)
         << " correlid=" << id_text(md->CorrelId) << " replyto=" << quoted(md->ReplyToQ)
         << " replytoqmgr=" << quoted(md->ReplyToQMgr) << " pmo.options=" << pmo->Options
         << " pmo.timeout=" << pmo->Timeout << " length=" << length;
    if (!(object->options & MQOO_OUTPUT))
      return log(line.str(), cc, reason, MQRC_NOT_OPEN_FOR_OUTPUT);
    if (config_.fault("put_inhibited") && config_.request_queues.count(object->queue))
      return log(line.str(), cc, reason, MQRC_PUT_INHIBITED);
    Message message{*md,
                    std::string(static_cast<const char*>(buffer), std::max<MQLONG>(length, 0))};
    stamp(message.md);
    queues_[object->queue].messages.push_back(std::move(message));
    wake_.notify_all();
    log(line.str(), cc, reason, MQRC_NONE);
  }

  void get(MQHCONN hconn, MQHOBJ hobj, void* desc, void* options, MQLONG size, void* buffer,
           MQLONG* length, MQLONG* cc, MQLONG* reason) {
    std::unique_lock lock(m_);
    auto* md = static_cast<MQMD*>(desc);
    auto* gmo = static_cast<MQGMO*>(options);
    *length = 0;
    const Object* object = find(hconn, hobj);
    if (!object)
      return log("MQGET", cc, reason,
                 connections_.count(hconn) ? MQRC_HOBJ_ERROR : MQRC_HCONN_ERROR);
    const std::string queue = object->queue;
    std::ostringstream line;
    line << "MQGET '" << queue << "'";
    if (std::memcmp(md->StrucId, "MD  ", 4) != 0 || md->Version < 1)
      return log(line.str(), cc, reason, MQRC_MD_ERROR);
    if (std::memcmp(gmo->StrucId, "GMO ", 4) != 0 || gmo->Version < 1)
      return log(line.str(), cc, reason, MQRC_GMO_ERROR);
    line << " options=" << gmo->Options << " wait=" << gmo->WaitInterval << " buffer=" << size
         << " encoding=" << md->Encoding << " ccsid=" << md->CodedCharSetId
         << " msgid=" << id_text(md->MsgId) << " correlid=" << id_text(md->CorrelId);
    if (!(object->options & MQOO_INPUT_MASK))
      return log(line.str(), cc, reason, MQRC_NOT_OPEN_FOR_INPUT);

    // Version-1 get options select by message and correlation identifier when these are set.
    const MQMD wanted = *md;
    const auto matching = [&]() -> std::deque<Message>::iterator {
      auto q = queues_.find(queue);
      if (q == queues_.end()) return {};
      for (auto it = q->second.messages.begin(); it != q->second.messages.end(); ++it) {
        if (!is_zero(wanted.MsgId) && std::memcmp(wanted.MsgId, it->md.MsgId, 24) != 0) continue;
        if (!is_zero(wanted.CorrelId) && std::memcmp(wanted.CorrelId, it->md.CorrelId, 24) != 0)
          continue;
        return it;
      }
      return q->second.messages.end();
    };
    const auto available = [&] {
      auto q = queues_.find(queue);
      return q != queues_.end() && matching() != q->second.messages.end();
    };
    if (gmo->Options & MQGMO_WAIT) {
      long wait = gmo->WaitInterval == MQWI_UNLIMITED ? -1 : gmo->WaitInterval;
      if (config_.max_wait_ms && (wait < 0 || wait > *config_.max_wait_ms))
        wait = *config_.max_wait_ms;
      if (wait < 0) {
        wake_.wait(lock, available);
      } else {
        wake_.wait_for(lock, std::chrono::milliseconds(wait), available);
      }
    }
    if (!available()) return log(line.str(), cc, reason, MQRC_NO_MSG_AVAILABLE);
    auto it = matching();
    const auto data_length = static_cast<MQLONG>(it->data.size());
    *length = data_length;
    line << " -> length=" << data_length;
    // Without accept-truncated the message stays on the queue.
    if (data_length > size) return log(line.str(), cc, reason, MQRC_TRUNCATED_MSG_FAILED);
    std::memcpy(buffer, it->data.data(), it->data.size());
    *md = it->md;
    queues_[queue].messages.erase(it);
    log(line.str(), cc, reason, MQRC_NONE);
  }

  void close(MQHCONN hconn, MQHOBJ* hobj, MQLONG options, MQLONG* cc, MQLONG* reason) {
    std::lock_guard lock(m_);
    const Object* object = find(hconn, *hobj);
    if (!object)
      return log("MQCLOSE", cc, reason,
                 connections_.count(hconn) ? MQRC_HOBJ_ERROR : MQRC_HCONN_ERROR);
    const std::string line = "MQCLOSE '" + object->queue + "' options=" + std::to_string(options);
    if (config_.fault("close_failed")) return log(line, cc, reason, MQRC_CONNECTION_BROKEN);
    drop(*hobj);
    *hobj = MQHO_UNUSABLE_HOBJ;
    log(line, cc, reason, MQRC_NONE);
  }

  void disc(MQHCONN* hconn, MQLONG* cc, MQLONG* reason) {
    std::lock_guard life(responder_lock_);
    {
      std::lock_guard lock(m_);
      if (!connections_.count(*hconn)) return log("MQDISC", cc, reason, MQRC_HCONN_ERROR);
      // Objects still open are closed implicitly, as a queue manager does.
      std::vector<MQHOBJ> left;
      for (const auto& [h, object] : objects_)
        if (object.hconn == *hconn) left.push_back(h);
      for (MQHOBJ h : left) drop(h);
      connections_.erase(*hconn);
      *hconn = MQHC_UNUSABLE_HCONN;
      log("MQDISC", cc, reason, config_.fault("disc_failed") ? MQRC_CONNECTION_BROKEN : MQRC_NONE);
      if (!connections_.empty()) return;
    }
    // Nobody left to answer: the bureau closes, so no thread outlives the last connection (a
    // thread still running when Windows unloads the library could not be joined).
    stop_responder();
  }

 private:
  // Called with responder_lock_ held (or from the destructor) and m_ free.
  void stop_responder() {
    if (!responder_.joinable()) return;
    responder_.request_stop();
    wake_.notify_all();
    responder_.join();
    responder_ = std::jthread();
  }

  const Object* find(MQHCONN hconn, MQHOBJ hobj) const {
    auto it = objects_.find(hobj);
    if (it == objects_.end() || it->second.hconn != hconn || !connections_.count(hconn))
      return nullptr;
    return &it->second;
  }

  void drop(MQHOBJ hobj) {
    const std::string queue = objects_[hobj].queue;
    objects_.erase(hobj);
    // A temporary dynamic queue goes with the close of its handle, messages and all.
    auto q = queues_.find(queue);
    if (q != queues_.end() && q->second.temporary) queues_.erase(q);
    wake_.notify_all();
  }

  void stamp(MQMD& md) {
    if (is_zero(md.MsgId)) {
      const auto n = next_message_++;
      std::memcpy(md.MsgId, "MQSIM", 5);
      for (int i = 0; i < 8; ++i) md.MsgId[16 + i] = static_cast<MQBYTE>(n >> (8 * (7 - i)));
    }
  }

  static void done(MQLONG* cc, MQLONG* reason, MQLONG code) {
    *reason = code;
    *cc = code == MQRC_NONE ? MQCC_OK : MQCC_FAILED;
  }

  void log(const std::string& call, MQLONG* cc, MQLONG* reason, MQLONG code) {
    done(cc, reason, code);
    log(call, *cc, *reason);
  }

  void log(const std::string& call, MQLONG cc, MQLONG reason) {
    journal_.push_back(call + " cc=" + std::to_string(cc) + " rc=" + std::to_string(reason));
    if (config_.trace) std::fprintf(stderr, "mqsim: %s\n", journal_.back().c_str());
  }

  // The credit bureau: one request at a time from any request queue.
  void respond(std::stop_token stop) {
    std::unique_lock lock(m_);
    while (!stop.stop_requested()) {
      std::optional<Message> request;
      for (auto& [name, queue] : queues_) {
        if (queue.temporary || queue.messages.empty() || !config_.request_queues.count(name))
          continue;
        request = std::move(queue.messages.front());
        queue.messages.pop_front();
        break;
      }
      if (!request) {
        // Bounded, so that a wake-up the thread library loses (MinGW's does, now and then, under
        // Wine) delays the answer or the stop by a moment instead of hanging the host for good.
        wake_.wait_for(lock, std::chrono::milliseconds(50), [&] {
          return stop.stop_requested() ||
                 std::any_of(queues_.begin(), queues_.end(), [&](const auto& q) {
                   return !q.second.temporary && !q.second.messages.empty() &&
                          config_.request_queues.count(q.first);
                 });
        });
        continue;
      }
      const Config config = config_;
      lock.unlock();
      std::vector<Message> replies = answer(*request, config);
      lock.lock();
      if (config.fault("no_reply")) continue;
      auto target = queues_.find(std::string(field_text(request->md.ReplyToQ)));
      if (target == queues_.end()) continue;  // reply-to queue gone: the answer is lost
      for (auto& reply : replies) {
        stamp(reply.md);
        target->second.messages.push_back(std::move(reply));
      }
      wake_.notify_all();
    }
  }

  static std::vector<Message> answer(const Message& request, const Config& config) {
    const std::string query = credquery::unscramble(request.data);
    std::string text = config.answer ? *config.answer : "CONSULTA RECEBIDA: " + query;
    if (config.fault("truncated")) text = std::string(30000, 'X');
    text += '\x03';
    const std::size_t parts =
        std::min<std::size_t>(static_cast<std::size_t>(config.parts), text.size());
    std::vector<Message> replies;
    std::size_t from = 0;
    for (std::size_t i = 0; i < parts; ++i) {
      const std::size_t to = text.size() * (i + 1) / parts;
      Message reply{default_md(),
                    credquery::scramble(text.substr(from, to - from), credquery::random_row())};
      from = to;
      reply.md.MsgType = MQMT_REPLY;
      std::memcpy(reply.md.Format, MQFMT_STRING, 8);
      std::memcpy(reply.md.CorrelId, request.md.MsgId, 24);
      if (i == 0 && config.fault("bad_part")) reply.data.back() = 'Z';
      replies.push_back(std::move(reply));
    }
    return replies;
  }

  std::mutex responder_lock_;  // starting and stopping the responder; taken before m_
  std::mutex m_;
  std::condition_variable_any wake_;
  Config config_;
  std::map<std::string, Queue> queues_;
  std::map<MQHOBJ, Object> objects_;
  std::set<MQHCONN> connections_;
  std::vector<std::string> journal_;
  MQHCONN next_hconn_ = 1;
  MQHOBJ next_hobj_ = 1;
  unsigned long long next_dynamic_ = 1;
  unsigned long long next_message_ = 1;
  std::jthread responder_;  // last: stopped and joined before the queues go
};

QueueManager& qm() {
  static QueueManager manager;
  return manager;
}

}  // namespace

extern "C" {

MQSIM_EXPORT void MQI_ENTRY MQCONN(MQCHAR* name, MQHCONN* hconn, MQLONG* cc, MQLONG* reason) {
  qm().conn(name, hconn, cc, reason);
}

MQSIM_EXPORT void MQI_ENTRY MQOPEN(MQHCONN hconn, void* od, MQLONG options, MQHOBJ* hobj,
                                   MQLONG* cc, MQLONG* reason) {
  qm().open(hconn, od, options, hobj, cc, reason);
}

MQSIM_EXPORT void MQI_ENTRY MQPUT(MQHCONN hconn, MQHOBJ hobj, void* md, void* pmo, MQLONG length,
                                  void* buffer, MQLONG* cc, MQLONG* reason) {
  qm().put(hconn, hobj, md, pmo, length, buffer, cc, reason);
}

MQSIM_EXPORT void MQI_ENTRY MQGET(MQHCONN hconn, MQHOBJ hobj, void* md, void* gmo, MQLONG size,
                                  void* buffer, MQLONG* length, MQLONG* cc, MQLONG* reason) {
  qm().get(hconn, hobj, md, gmo, size, buffer, length, cc, reason);
}

MQSIM_EXPORT void MQI_ENTRY MQCLOSE(MQHCONN hconn, MQHOBJ* hobj, MQLONG options, MQLONG* cc,
                                    MQLONG* reason) {
  qm().close(hconn, hobj, options, cc, reason);
}

MQSIM_EXPORT void MQI_ENTRY MQDISC(MQHCONN* hconn, MQLONG* cc, MQLONG* reason) {
  qm().disc(hconn, cc, reason);
}

MQSIM_EXPORT void mqsim_reset(void) { qm().reset(); }

MQSIM_EXPORT int mqsim_journal(char* buffer, int size) {
  const std::string text = qm().journal();
  if (buffer && size > 0) {
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<int>(text.size());
}

MQSIM_EXPORT int mqsim_open_objects(void) { return qm().open_objects(); }

MQSIM_EXPORT int mqsim_connections(void) { return qm().connections(); }

}  // extern "C"

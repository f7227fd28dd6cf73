// credquery: the caller's request buffer, and the reply parts of the credit bureau's service
// assembled and unscrambled, over a scripted message queue.
// Input: the request buffer, NUL, then the replies as a script (see fuzz_input.h): a chunk is one
// message (its first byte at 0x80 or above: the rest is scrambled here first, from key row
// byte % 20, so the fuzzer reaches clear answers), a silent read is "no message", a failure a
// truncated message.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>

#include "credit_query.h"
#include "credquery/scrambling.h"
#include "fuzz_input.h"

namespace cq = credquery;

namespace {

std::deque<fuzz::Step> replies;

void conn(MQCHAR*, MQHCONN* h, MQLONG* cc, MQLONG* reason) {
  *h = 1;
  *cc = mqi::MQCC_OK;
  *reason = mqi::MQRC_NONE;
}
void open(MQHCONN, void*, MQLONG, MQHOBJ* h, MQLONG* cc, MQLONG* reason) {
  *h = 2;
  *cc = mqi::MQCC_OK;
  *reason = mqi::MQRC_NONE;
}
void put(MQHCONN, MQHOBJ, void*, void*, MQLONG, void*, MQLONG* cc, MQLONG* reason) {
  *cc = mqi::MQCC_OK;
  *reason = mqi::MQRC_NONE;
}
void get(MQHCONN, MQHOBJ, void*, void*, MQLONG size, void* buffer, MQLONG* length, MQLONG* cc,
         MQLONG* reason) {
  *length = 0;
  *cc = mqi::MQCC_FAILED;
  if (replies.empty() || replies.front().kind == fuzz::Step::Silence) {
    *reason = mqi::MQRC_NO_MSG_AVAILABLE;
  } else if (replies.front().kind == fuzz::Step::Failure) {
    *reason = mqi::MQRC_TRUNCATED_MSG_FAILED;
  } else {
    const auto& m = replies.front().data;
    std::memcpy(buffer, m.data(), std::min<size_t>(m.size(), static_cast<size_t>(size)));
    *length = static_cast<MQLONG>(m.size());
    *cc = mqi::MQCC_OK;
    *reason = mqi::MQRC_NONE;
  }
  if (!replies.empty()) replies.pop_front();
}
void close(MQHCONN, MQHOBJ* h, MQLONG, MQLONG* cc, MQLONG* reason) {
  *h = mqi::MQHO_UNUSABLE_HOBJ;
  *cc = mqi::MQCC_OK;
  *reason = mqi::MQRC_NONE;
}
void disc(MQHCONN* h, MQLONG* cc, MQLONG* reason) {
  *h = mqi::MQHC_UNUSABLE_HCONN;
  *cc = mqi::MQCC_OK;
  *reason = mqi::MQRC_NONE;
}

int first_row() { return 7; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const auto buffer = in.field();
  const auto script = in.rest();

  // Every byte string comes back from its scrambled form, whatever the starting row.
  const auto scrambled = cq::scramble(buffer, static_cast<int>(size));
  FUZZ_CHECK(cq::unscramble(scrambled) == buffer);
  (void)cq::unscramble(script);

  replies.clear();
  for (auto& step : fuzz::script(script)) {
    if (step.kind == fuzz::Step::Bytes && !step.data.empty() &&
        static_cast<uint8_t>(step.data[0]) >= 0x80) {
      step.data = cq::scramble(std::string_view(step.data).substr(1),
                               static_cast<uint8_t>(step.data[0]) % cq::kKeyRows);
    }
    replies.push_back(std::move(step));
  }
  const cq::MqApi mq{conn, open, put, get, close, disc};
  const auto request = cq::parse_request(buffer);
  const auto answer = cq::run_query(mq, request, first_row);
  FUZZ_CHECK(!answer.empty());  // an answer, or the text of what failed
  return 0;
}

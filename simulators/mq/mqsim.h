/* libmqsim: an in-process MQ queue manager with a credit bureau behind it, for trying and testing
 * credquery without MQ. It exports the MQI calls MQCONN, MQOPEN, MQPUT, MQGET, MQCLOSE and MQDISC,
 * so credquery binds it as its MQ client ($CREDQUERY_MQI_LIBRARY).
 *
 * Queues: the request queues named in $MQSIM_QUEUES (comma-separated, default
 * "CONSULTA.INPUT.FILA"), and the model queue SYSTEM.MQSC.REPLY.QUEUE, whose opening makes a
 * temporary dynamic queue that its closing deletes. A responder thread takes each request,
 * unscrambles it and puts the answer, scrambled, in $MQSIM_PARTS parts (default 1, the last ending
 * in ETX) on the request's reply-to queue. The answer is $MQSIM_ANSWER, or
 * "CONSULTA RECEBIDA: " and the query.
 *
 * Settings, read at every MQCONN:
 *   MQSIM_QMGR         the queue manager's name (default "QMSIM"; a blank name also reaches it)
 *   MQSIM_MAX_WAIT_MS  longest wait of an MQGET, whatever interval it asks for
 *   MQSIM_TRACE        when set, every call is also written to standard error
 *   MQSIM_FAULT        comma-separated faults:
 *     connect_refused   MQCONN fails with 2059
 *     already_connected MQCONN warns with 2002 (the connection counts as the host's)
 *     unknown_queue     opening a request queue fails with 2085
 *     no_model_queue    opening the model queue fails with 2085
 *     put_inhibited     MQPUT on a request queue fails with 2051
 *     truncated         the answer comes as one part longer than any 49999-byte buffer
 *     bad_part          the first part carries a wrong row letter
 *     no_reply          the responder takes the request and never answers
 *     close_failed      MQCLOSE fails with 2009 (the object stays open until MQDISC)
 *     disc_failed       MQDISC reports 2009 (the connection ends all the same)
 */
#ifndef MQSIM_H
#define MQSIM_H

#ifdef __cplusplus
extern "C" {
#endif

/* Forgets every queue, message, handle and journal line. */
typedef void (*mqsim_reset_fn)(void);
/* The journal of MQI calls, one line each, copied into `buffer`; returns its full length. */
typedef int (*mqsim_journal_fn)(char* buffer, int size);
/* Objects still open and connections not ended. */
typedef int (*mqsim_count_fn)(void);

#ifdef __cplusplus
}
#endif

#endif /* MQSIM_H */

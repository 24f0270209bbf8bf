/*
 * Turns the output reports of the vendor interface into firmware requests and sends the replies
 * back, firing injected faults on the way. A report goes through the frame assembler, and a
 * finished packet is then either an acknowledgement for the reply in progress or a new request. A
 * new request passes the refusal check before the firmware sees it, and each answer leaves through
 * reply(). The state of the reply sender decides how the next packet is read.
 */
#include "framed_endpoint.hpp"

#include <algorithm>
#include <string>

namespace hidsim {
namespace {

std::string hex(std::uint8_t value) {
  constexpr char digits[] = "0123456789abcdef";
  return std::string{'0', 'x', digits[value >> 4], digits[value & 0xF]};
}

}  // namespace

void FramedEndpoint::receive(const OutputReport& report, Port& port) {
  // A silent device drops the report before the assembler sees it, so a half-joined frame stays as
  // it was.
  if (port.faults().silent) {
    return;
  }
  auto result = frames_.push(report);
  for (auto& problem : result.problems) {
    port.violation(std::move(problem));
  }
  if (result.packet) {
    on_packet(*result.packet, port);
  }
}

void FramedEndpoint::on_packet(const Packet& packet, Port& port) {
  if (replies_.pending()) {
    // Ids 0 to 3 (Null, Ok, Bad, Ping) with one data byte can only be meant as an acknowledgement.
    const bool is_ack_shape = packet.data.size() == 1 && (packet.id == replies_.reply_id() || packet.id <= id_ping);
    if (packet.id == replies_.reply_id() && packet.data.size() == 1 &&
        packet.data[0] == replies_.expected_counter()) {
      port.send(replies_.next());
      return;
    }
    // While a reply is pending, a one-byte packet with such an id is taken as a failed
    // acknowledgement and not passed on, so a ping with one data byte gets no answer here.
    if (is_ack_shape) {
      port.violation("wrong acknowledgement: expected id " + std::to_string(replies_.reply_id()) +
                     " counter " + std::to_string(replies_.expected_counter()) + ", got id " +
                     std::to_string(packet.id) + " counter " + std::to_string(packet.data[0]) +
                     "; the rest of the reply is dropped");
      replies_.abandon();
      return;
    }
    // A host that was sent a false reply id has reason to give up on that reply, so its next
    // request is no violation.
    if (!reply_id_altered_) {
      port.violation("request " + std::to_string(packet.id) + " while " +
                     std::to_string(replies_.reports_left()) + " report(s) of reply " +
                     std::to_string(replies_.reply_id()) + " were not fetched");
    }
    // The packet itself is still good: it goes on below as a new request.
    replies_.abandon();
  } else if (packet.id == id_ok && packet.data.size() == 1) {
    port.violation("acknowledgement with counter " + std::to_string(packet.data[0]) +
                   " while no reply is waiting");
    return;
  }
  if (refuse(packet, port)) {
    return;
  }
  reply(firmware_.handle(packet, port), port);
}

bool FramedEndpoint::refuse(const Packet& request, Port& port) {
  auto& failing = port.faults().failing;
  const auto failure = std::find_if(failing.begin(), failing.end(),
                                    [&](const RequestFailure& f) { return f.request == request.id; });
  if (failure == failing.end()) {
    return false;
  }
  const auto reply_id = failure->reply_id;
  // The reply id was copied first because erasing invalidates the iterator. Two entries for the
  // same request refuse two requests, one after the other.
  failing.erase(failure);
  if (!reply_id) {
    port.note("fault: the device leaves the bus on request " + std::to_string(request.id));
    port.transition(Transition::Vanish);
    return true;
  }
  port.note("fault: request " + std::to_string(request.id) + " refused with reply id " + hex(*reply_id));
  reply(Packet{*reply_id, {}}, port);
  return true;
}

void FramedEndpoint::reply(Packet reply, Port& port) {
  auto& faults = port.faults();
  reply_id_altered_ = false;
  if (faults.wrong_id) {
    port.note("fault: reply id " + hex(reply.id) + " sent as " + hex(*faults.wrong_id));
    reply.id = *faults.wrong_id;
    faults.wrong_id.reset();
    reply_id_altered_ = true;
  }
  // 61 data bytes fit one report and 62 need two; a short reply leaves the vanish fault armed for
  // a later one.
  const bool long_reply = ReplySender::report_count(reply.data.size()) > 1;
  port.send(replies_.start(reply));
  if (long_reply && faults.vanish) {
    faults.vanish = false;
    port.note("fault: the device leaves the bus after the first report of a long reply");
    replies_.abandon();
    port.transition(Transition::Vanish);
  }
}

}  // namespace hidsim

#pragma once

#include <memory>

#include "firmware.hpp"
#include "framing.hpp"

namespace hidsim {

// The vendor interface of a device that speaks the framed packet protocol: joins output reports
// into requests, hands them to the firmware and sends the reply report by report, each further
// report after its acknowledgement.
class FramedEndpoint : public Endpoint {
 public:
  explicit FramedEndpoint(Firmware& firmware) : firmware_(firmware) {}

  void receive(const OutputReport& report, Port& port) override;

 private:
  void on_packet(const Packet& packet, Port& port);
  // Answers a request that an injected fault makes fail, and then says true.
  bool refuse(const Packet& request, Port& port);
  void reply(Packet reply, Port& port);

  Firmware& firmware_;
  FrameAssembler frames_;
  ReplySender replies_;
  bool reply_id_altered_ = false;
};

}  // namespace hidsim

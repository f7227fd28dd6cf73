// Builds without a real firmware image carry this generated test pattern; the window labels it
// "TESTE" so nobody takes it for a printer's firmware.
#include "firmware_image.h"

namespace firmsend {

const FirmwareImage& built_in_image() {
  static const FirmwareImage image = make_test_pattern(311508);
  return image;
}

}  // namespace firmsend

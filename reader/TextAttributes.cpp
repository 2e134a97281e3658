/*
 * Builds the text attributes of a page, with spacing set by device type, and turns them into the
 * graphics library's text style.
 */
#include "reader/TextAttributes.h"

#include "platform/foundation/Device.h"

TextAttributes TextAttributes::forPage(double textSize, graphics::Color textColor) {
  const bool tablet = foundation::Device::isTablet();
  TextAttributes attributes;
  attributes.fontSize = textSize;
  attributes.paragraphSpacing = tablet ? 20 : 10;
  attributes.lineSpacing = tablet ? 12 : 8;
  attributes.color = textColor;
  return attributes;
}

graphics::TextStyle TextAttributes::textStyle() const {
  // The font is looked up by fontName and fontSize on each call.
  return graphics::TextStyle{graphics::Font::named(fontName, fontSize), paragraphSpacing, lineSpacing, color};
}

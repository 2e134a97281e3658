#pragma once
#include <string>

namespace testsupport {

// A long run of Chinese prose: paragraphs of different lengths with "　　"
// indents, punctuation, a few Latin words and numbers, empty lines, and a
// character outside the basic plane, so that layout meets every kind of break.
inline std::string longChineseText(int paragraphs) {
  static const char* const kParagraphs[] = {
      "　　天色将晚，渡口的石阶被潮水打湿，泛着青色的光。老船夫把竹篙插进水里，回头望了一眼岸上的灯火。",
      "　　“明天还走吗？”",
      "　　她没有回答，只是把包袱抱得更紧了些。远处传来几声犬吠，又很快被风吹散。河面上起了薄雾，对岸的柳树只剩下模糊的影子，像是谁用淡墨在宣纸上轻轻点了几笔。",
      "　　第3章写到这里，作者在页边注了一行小字：Chapter three, draft 2。",
      "",
      "　　𠀀字是扩展区的字，排版时要当作一个整体，不能从中间断开。",
      "　　他们一直走到天亮。晨光从山脊后面升起来，先是一线淡金，然后慢慢铺满了整个山谷。鸟雀开始在林间叫唤，露水从草叶上滚落，打湿了两个人的鞋面。谁也没有说话，只有脚步声和呼吸声在寂静里一起一伏。",
  };
  std::string text;
  for (int i = 0; i < paragraphs; ++i) {
    text += kParagraphs[i % (sizeof kParagraphs / sizeof *kParagraphs)];
    text += "\n";
  }
  return text;
}

}  // namespace testsupport

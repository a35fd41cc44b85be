/*
 * Fills one shared set of widgets from either a goods entry or an art entry, then shows the panel.
 * Both paths check the entry first, record it with its kind and set every label, since the widgets
 * still hold what the last tooltip left in them.
 */
#include "interface/GuiToolTip.h"

#include <cstdio>

#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "engine/WvDebug.h"
#include "interface/PanelSlots.h"
#include "media/ImgLib.h"
#include "world/Player.h"

GuiToolTip ToolTip;

GuiToolTip::~GuiToolTip() = default;

void GuiToolTip::Init() {
  LoadRoot("\\ini\\ui\\tooltip");
  Image.Init("Image.ini");
  Name.Init("Name.ini");
  Cost.Init("Cost.ini");
  Intro1.Init("Intro1.ini");
  Intro2.Init("Intro2.ini");
  TvWindow* const children[] = {&Image, &Name, &Cost, &Intro1, &Intro2};
  for (TvWindow* w : children) Window.AddChild(w);
}

void GuiToolTip::OnMessage(const WvMsg& msg) {
  if (msg.code == WvMsgCode::HoverLeave) Hide();
}

void GuiToolTip::SetPicture(const char* folder, const char* name) {
  SetDataDir(folder);
  if (IsPlainItemName(name)) {
    Image.SetImage(name);
    return;
  }
  // The name comes from a goods or art file: one that would lead out of
  // the folder shows no picture, as a missing one does.
  if (name[0]) DebugLog("GuiToolTip::SetPicture(%.31s) refused", name);
  // Freed and zeroed together, so the last entry's picture neither stays on show nor is freed a
  // second time.
  ImgLib.Free(Image.Image);
  Image.Image = 0;
}

void GuiToolTip::ShowGoods(std::int32_t e) {
  // A refused entry leaves the tooltip as it was, shown or hidden, with its old entry and kind.
  if (!PanelSlots::GoodsShown(e)) return;
  const TGoods& g = Player.Goods[e];
  entry = e;
  kind = PanelSlots::kGoodsKind;
  char line[TvLabel::kTextSize];
  Name.SetText(g.Name);
  std::snprintf(line, sizeof line, "价格：%d"_gb, static_cast<int>(g.Cost));
  Cost.SetText(line);
  Intro1.SetText(g.Effect);
  // Set at each call, as ShowMagic gives the same label another colour.
  Intro1.SetColor(230, 220, 88);
  Intro2.SetText(g.Intro);
  SetPicture("\\mpc\\goods", g.Image);
  Show();
}

void GuiToolTip::ShowMagic(std::int32_t e) {
  if (!PanelSlots::ArtShown(e)) return;
  const TMagic& m = Player.Magics[e];
  entry = e;
  kind = PanelSlots::kArtKind;
  char line[TvLabel::kTextSize];
  Name.SetText(m.Name);
  std::snprintf(line, sizeof line, "等级：%d"_gb, static_cast<int>(m.level));
  Cost.SetText(line);
  Intro1.SetText(m.Intro);
  Intro1.SetColor(220, 180, 130);
  // An art fills one description only; this clears the goods text of an earlier tooltip.
  Intro2.SetText("");
  SetPicture("\\mpc\\magic", m.Image);
  Show();
}

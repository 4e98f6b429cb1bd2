// The uninstaller's controls: pages as GtkLayout areas, static texts and colour boxes drawn with Pango and
// cairo (so their size is exactly what is asked), GTK buttons, entries, progress bars and pictures.
#include "platform/gui/gui_control.h"

#include "platform/gui/gui_event.h"
#include "platform/gui/gui_state.h"

namespace gui {
using namespace detail;

// Buttons whose label is fitted: their side padding, and the smallest font they are set in.
constexpr int kFitPadding = 3;
constexpr int kFitMinPixels = 7;

namespace detail {

void ForgetControlsOf(int window) {
  auto& m = Controls();
  for (auto it = m.begin(); it != m.end();) {
    if (it->second.window == window) {
      if (it->second.css) g_object_unref(it->second.css);
      it = m.erase(it);
    } else {
      ++it;
    }
  }
  if (CurrentWindow() == window) SetCurrentContainer(0);
}

void ApplyControlCss(ControlSlot& slot) {
  std::string rules;
  if (const FontSlot* f = FindFont(slot.font)) {
    rules += "font-family: \"" + f->face + "\"; font-size: " + std::to_string(f->pixelHeight) + "px;";
    rules += (f->flags & 1) ? " font-weight: bold;" : " font-weight: normal;";
  }
  if (slot.fitPixels > 0) rules += " font-size: " + std::to_string(slot.fitPixels) + "px; padding-left: " +
                                  std::to_string(kFitPadding) + "px; padding-right: " + std::to_string(kFitPadding) +
                                  "px;";
  if (slot.front != -1) rules += " color: " + CssColour(slot.front) + ";";
  if (slot.back != -1) rules += " background-color: " + CssColour(slot.back) + "; background-image: none;";
  GtkStyleContext* ctx = gtk_widget_get_style_context(slot.widget);
  if (!slot.css) {
    slot.css = gtk_css_provider_new();
    gtk_style_context_add_provider(ctx, GTK_STYLE_PROVIDER(slot.css), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  }
  std::string css = "* {" + rules + "}";
  gtk_css_provider_load_from_data(slot.css, css.c_str(), -1, nullptr);
}

}  // namespace detail

// A disabled text is grey whatever its front colour, as the system the uninstaller was made for
// draws it (its grey-text colour).
constexpr int kDisabledTextColour = 0x6D6D6D;

static GdkRGBA ThemeTextColour(GtkWidget* widget) {
  GtkStyleContext* ctx = gtk_widget_get_style_context(widget);
  GdkRGBA rgba{};
  gtk_style_context_save(ctx);
  gtk_style_context_set_state(ctx, GTK_STATE_FLAG_NORMAL);
  gtk_style_context_get_color(ctx, gtk_style_context_get_state(ctx), &rgba);
  gtk_style_context_restore(ctx);
  return rgba;
}

// Texts, boxes and pages paint their own back colour and never more than their box.
static gboolean OnDrawControl(GtkWidget* widget, cairo_t* cr, gpointer data) {
  ControlSlot* c = FindControl(GPOINTER_TO_INT(data));
  if (!c) return FALSE;
  int w = gtk_widget_get_allocated_width(widget);
  int h = gtk_widget_get_allocated_height(widget);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_clip(cr);
  if (c->back != -1) {
    SetSourceColour(cr, c->back);
    cairo_paint(cr);
  }
  if (c->kind == ControlKind::Image) {
    if (GdkPixbuf* p = FindImage(c->image)) {
      gdk_cairo_set_source_pixbuf(cr, p, 0, 0);
      cairo_paint(cr);
    }
  }
  if (c->kind == ControlKind::Text && !c->text.empty()) {
    PangoLayout* layout = gtk_widget_create_pango_layout(widget, c->text.c_str());
    if (const FontSlot* f = FindFont(c->font)) pango_layout_set_font_description(layout, f->description);
    pango_layout_set_width(layout, w * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, (c->flags & kTextCentred) ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT);
    if (c->disabled) {
      SetSourceColour(cr, kDisabledTextColour);
    } else if (c->front != -1) {
      SetSourceColour(cr, c->front);
    } else {
      GdkRGBA rgba = ThemeTextColour(widget);
      gdk_cairo_set_source_rgba(cr, &rgba);
    }
    cairo_move_to(cr, 0, 0);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
  }
  return FALSE;
}

static void OnButtonClicked(GtkButton*, gpointer data) {
  int control = GPOINTER_TO_INT(data);
  ControlSlot* c = FindControl(control);
  WindowSlot* w = c ? FindWindow(c->window) : nullptr;
  if (c && !c->disabled && w && !w->disabled) PostWindowEvent(kEventControl, c->window, control);
}

static GtkWidget* CurrentSurface(int& w, int& h) {
  if (ControlSlot* page = FindControl(CurrentContainer())) {
    w = page->w;
    h = page->h;
    return page->widget;
  }
  WindowSlot* win = FindWindow(CurrentWindow());
  if (!win) return nullptr;
  w = win->w;
  h = win->h;
  return win->root;
}

// Puts a made widget onto the current surface under its number.
static int Place(int control, ControlKind kind, GtkWidget* widget, int x, int y, int w, int h,
                 ControlSlot slot = ControlSlot()) {
  int surfaceW = 0, surfaceH = 0;
  GtkWidget* surface = CurrentSurface(surfaceW, surfaceH);
  if (!surface || w < 0 || h < 0) {
    g_object_ref_sink(widget);
    g_object_unref(widget);
    return 0;
  }
  if (control == -1) control = ChooseNumber(Controls(), kFirstChosenControlNumber);
  if (control <= 0) {
    g_object_ref_sink(widget);
    g_object_unref(widget);
    return 0;
  }
  if (ControlSlot* old = FindControl(control)) {
    GtkWidget* oldWidget = old->widget;
    if (old->css) g_object_unref(old->css);
    Controls().erase(control);
    gtk_widget_destroy(oldWidget);
  }
  slot.kind = kind;
  slot.widget = widget;
  slot.window = CurrentWindow();
  slot.container = FindControl(CurrentContainer()) ? CurrentContainer() : 0;
  slot.x = x;
  slot.y = y;
  slot.w = w;
  slot.h = h;
  // What reaches past its surface is cut off there: GTK would grow the page, and with it the
  // window, to take it in (a large picture in a small window, say).
  int shownW = w, shownH = h;
  if (x >= 0 && x + shownW > surfaceW) shownW = surfaceW > x ? surfaceW - x : 0;
  if (y >= 0 && y + shownH > surfaceH) shownH = surfaceH > y ? surfaceH - y : 0;
  gtk_widget_set_size_request(widget, shownW, shownH);
  gtk_layout_put(GTK_LAYOUT(surface), widget, x, y);
  gtk_widget_show(widget);
  Controls()[control] = slot;
  return control;
}

static int PlaceDrawn(int control, ControlKind kind, int x, int y, int w, int h, ControlSlot slot) {
  if (control == -1) control = ChooseNumber(Controls(), kFirstChosenControlNumber);
  GtkWidget* area = gtk_drawing_area_new();
  int n = Place(control, kind, area, x, y, w, h, slot);
  if (n) g_signal_connect(area, "draw", G_CALLBACK(OnDrawControl), GINT_TO_POINTER(n));
  return n;
}

int CreateContainerControl(int control, int x, int y, int w, int h) {
  if (control == -1) control = ChooseNumber(Controls(), kFirstChosenControlNumber);
  GtkWidget* fixed = gtk_layout_new(nullptr, nullptr);
  if (w > 0 && h > 0) gtk_layout_set_size(GTK_LAYOUT(fixed), static_cast<guint>(w), static_cast<guint>(h));
  int n = Place(control, ControlKind::Container, fixed, x, y, w, h);
  if (!n) return 0;
  // A page is a surface of its own size: its controls never make it (or the window) grow.
  g_signal_connect(fixed, "draw", G_CALLBACK(OnDrawControl), GINT_TO_POINTER(n));
  SetCurrentContainer(n);
  return n;
}

void EndContainerControl() { SetCurrentContainer(0); }

int CreateTextControlStyled(int control, int x, int y, int w, int h, const std::string& text, int flags,
                            int font, int frontColour, int backColour) {
  ControlSlot slot;
  slot.text = text;
  slot.flags = flags;
  slot.font = font;
  slot.front = frontColour;
  slot.back = backColour;
  return PlaceDrawn(control, ControlKind::Text, x, y, w, h, slot);
}

int CreateBoxControl(int control, int x, int y, int w, int h, int colour) {
  ControlSlot slot;
  slot.back = colour;
  return PlaceDrawn(control, ControlKind::Box, x, y, w, h, slot);
}

// The size in pixels at which `text` stands whole on button c: 0 when it does as the theme sets
// it, else the largest smaller size (with less padding) down to kFitMinPixels. `fits` tells
// whether it came to fit. Leaves the button's own size as the theme has it.
static int NeededPixels(ControlSlot& c, const std::string& text, bool& fits) {
  fits = true;
  GtkWidget* label = gtk_bin_get_child(GTK_BIN(c.widget));
  if (!label || !GTK_IS_LABEL(label)) return 0;
  c.fitPixels = 0;
  ApplyControlCss(c);
  GtkStyleContext* ctx = gtk_widget_get_style_context(c.widget);
  GtkBorder pad{}, border{};
  gtk_style_context_get_padding(ctx, gtk_style_context_get_state(ctx), &pad);
  gtk_style_context_get_border(ctx, gtk_style_context_get_state(ctx), &border);
  PangoLayout* layout = gtk_widget_create_pango_layout(label, text.c_str());
  PangoFontDescription* desc = pango_font_description_copy(pango_context_get_font_description(pango_layout_get_context(layout)));
  int size = pango_font_description_get_size(desc);
  int pixels = pango_font_description_get_size_is_absolute(desc) ? size / PANGO_SCALE : size * 96 / 72 / PANGO_SCALE;
  int tw = 0, th = 0, fitted = 0;
  pango_layout_get_pixel_size(layout, &tw, &th);
  fits = tw <= c.w - pad.left - pad.right - border.left - border.right;
  const int room = c.w - 2 * kFitPadding - border.left - border.right;
  while (!fits && pixels > kFitMinPixels) {
    --pixels;
    pango_font_description_set_absolute_size(desc, pixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_layout_get_pixel_size(layout, &tw, &th);
    fitted = pixels;
    fits = tw <= room;
  }
  pango_font_description_free(desc);
  g_object_unref(layout);
  return fitted;
}

// A label wider than its button is set in a smaller font, and with less padding, until it fits
// (down to kFitMinPixels), so the button keeps the size it was given and its label stays whole;
// a button of a set fitted together takes the set's size unless its label needs less.
static void FitButtonLabel(ControlSlot& c) {
  bool fits = true;
  const int own = NeededPixels(c, c.text, fits);
  c.textFits = fits;
  c.fitPixels = c.sharedPixels > 0 && (own == 0 || c.sharedPixels < own) ? c.sharedPixels : own;
  if (c.fitPixels > 0) ApplyControlCss(c);
}

int FitButtonLabelsTogether(const std::vector<int>& buttons, const std::vector<std::string>& labels) {
  int shared = 0;
  for (int b : buttons) {
    ControlSlot* c = FindControl(b);
    if (!c || c->kind != ControlKind::Button) return 0;
    c->sharedPixels = 0;
    for (const std::string& text : labels) {
      bool fits = true;
      const int need = NeededPixels(*c, text, fits);
      if (need > 0 && (shared == 0 || need < shared)) shared = need;
    }
  }
  for (int b : buttons) {
    ControlSlot& c = *FindControl(b);
    c.sharedPixels = shared;
    FitButtonLabel(c);
  }
  return 1;
}

int GetControlFontPixels(int control) {
  const ControlSlot* c = FindControl(control);
  return c ? c->fitPixels : 0;
}

int GetControlTextFits(int control) {
  ControlSlot* c = FindControl(control);
  return c && (c->kind != ControlKind::Button || c->textFits) ? 1 : 0;
}

int CreateButtonControl(int control, int x, int y, int w, int h, const std::string& text) {
  if (control == -1) control = ChooseNumber(Controls(), kFirstChosenControlNumber);
  GtkWidget* button = gtk_button_new_with_label(text.c_str());
  // A long label is cut short rather than widening the button past its 80 or 90 pixels (the
  // window takes its controls' natural sizes, so the label must not ask for more either).
  if (GtkWidget* label = gtk_bin_get_child(GTK_BIN(button)))
    if (GTK_IS_LABEL(label)) {
      gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
      gtk_label_set_max_width_chars(GTK_LABEL(label), 1);
    }
  ControlSlot slot;
  slot.text = text;
  int n = Place(control, ControlKind::Button, button, x, y, w, h, slot);
  if (n) {
    g_signal_connect(button, "clicked", G_CALLBACK(OnButtonClicked), GINT_TO_POINTER(n));
    FitButtonLabel(*FindControl(n));
  }
  return n;
}

int CreateEditControl(int control, int x, int y, int w, int h, const std::string& text) {
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(entry), text.c_str());
  gtk_editable_set_editable(GTK_EDITABLE(entry), FALSE);
  gtk_entry_set_has_frame(GTK_ENTRY(entry), TRUE);
  gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
  ControlSlot slot;
  slot.text = text;
  return Place(control, ControlKind::Edit, entry, x, y, w, h, slot);
}

static void ShowProgress(ControlSlot& c) {
  double span = static_cast<double>(c.maximum) - c.minimum;
  double f = span > 0 ? (static_cast<double>(c.value) - c.minimum) / span : 0.0;
  if (f < 0) f = 0;
  if (f > 1) f = 1;
  gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(c.widget), f);
}

int CreateProgressBarControl(int control, int x, int y, int w, int h, int min, int max) {
  GtkWidget* bar = gtk_progress_bar_new();
  ControlSlot slot;
  slot.minimum = min;
  slot.maximum = max;
  slot.value = min;
  int n = Place(control, ControlKind::Progress, bar, x, y, w, h, slot);
  if (n) ShowProgress(*FindControl(n));
  return n;
}

int SetProgressBarStep(int control, int step) {
  ControlSlot* c = FindControl(control);
  if (!c || c->kind != ControlKind::Progress) return 0;
  c->step = step;
  return 1;
}

int StepProgressBar(int control) {
  ControlSlot* c = FindControl(control);
  if (!c || c->kind != ControlKind::Progress) return 0;
  // Kept within the range: a full bar stays full.
  long long v = static_cast<long long>(c->value) + c->step;
  if (v > c->maximum) v = c->maximum;
  if (v < c->minimum) v = c->minimum;
  c->value = static_cast<int>(v);
  ShowProgress(*c);
  return 1;
}

int GetProgressBarValue(int control) {
  ControlSlot* c = FindControl(control);
  return c && c->kind == ControlKind::Progress ? c->value : -1;
}

int CreateImageControl(int control, int x, int y, int image) {
  GdkPixbuf* p = FindImage(image);
  if (!p) return 0;
  ControlSlot slot;
  slot.image = image;
  return PlaceDrawn(control, ControlKind::Image, x, y, gdk_pixbuf_get_width(p), gdk_pixbuf_get_height(p), slot);
}

int IsControlSlot(int control) { return FindControl(control) ? 1 : 0; }

int SetControlHidden(int control, int hidden) {
  ControlSlot* c = FindControl(control);
  if (!c) return 0;
  c->hidden = hidden != 0;
  gtk_widget_set_visible(c->widget, !c->hidden);
  return 1;
}

int SetControlDisabled(int control, int disabled) {
  ControlSlot* c = FindControl(control);
  if (!c) return 0;
  c->disabled = disabled != 0;
  if (c->kind == ControlKind::Text)
    gtk_widget_queue_draw(c->widget);
  else
    gtk_widget_set_sensitive(c->widget, !c->disabled);
  return 1;
}

int IsControlDisabled(int control) {
  ControlSlot* c = FindControl(control);
  return c && c->disabled ? 1 : 0;
}

int SetControlText(int control, const std::string& text) {
  ControlSlot* c = FindControl(control);
  if (!c) return 0;
  c->text = text;
  switch (c->kind) {
    case ControlKind::Button: {
      // The label widget is kept (and with it its ellipsizing), only its text changes.
      GtkWidget* label = gtk_bin_get_child(GTK_BIN(c->widget));
      if (label && GTK_IS_LABEL(label))
        gtk_label_set_text(GTK_LABEL(label), text.c_str());
      else
        gtk_button_set_label(GTK_BUTTON(c->widget), text.c_str());
      FitButtonLabel(*c);
      break;
    }
    case ControlKind::Edit:
      gtk_entry_set_text(GTK_ENTRY(c->widget), text.c_str());
      break;
    default:
      gtk_widget_queue_draw(c->widget);
      break;
  }
  return 1;
}

std::string GetControlText(int control) {
  ControlSlot* c = FindControl(control);
  return c ? c->text : "";
}

int SetControlFont(int control, int font) {
  ControlSlot* c = FindControl(control);
  if (!c) return 0;
  c->font = font;
  if (c->kind == ControlKind::Button || c->kind == ControlKind::Edit)
    ApplyControlCss(*c);
  else
    gtk_widget_queue_draw(c->widget);
  return 1;
}

int SetControlColor(int control, int which, int colour) {
  ControlSlot* c = FindControl(control);
  if (!c || (which != kColourFront && which != kColourBack)) return 0;
  (which == kColourFront ? c->front : c->back) = colour;
  if (c->kind == ControlKind::Button || c->kind == ControlKind::Edit)
    ApplyControlCss(*c);
  else
    gtk_widget_queue_draw(c->widget);
  return 1;
}

}  // namespace gui

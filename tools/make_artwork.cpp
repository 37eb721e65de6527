// Draws the interface bitmaps of resources/ (background, knob and selector filmstrips, load
// button, top-bar buttons, lock marks) with juce::Graphics and writes them as PNG files.
// Everything is drawn at twice the 620 x 485 design size, because the editor shows the images at
// half their pixel size. Usage: plaudix_make_artwork <output folder> [window mock-up.png]

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <functional>
#include <iostream>

namespace
{
using juce::Colour;
using juce::Graphics;
using juce::Image;
using juce::Path;
using juce::PathStrokeType;

// Palette shared by the drawing functions. kAccent marks whatever is lit: the knob value arc, the
// stepped dots up to the current one, the chosen selector detent, the pressed load button's glow,
// the closed lock and the glyph halos. kGlyphIdle and kGlyphLit are the rest and pressed colours
// of the top-bar glyphs.
const Colour kBackdropTop{0xFF1A1C1F};
const Colour kBackdropBottom{0xFF101113};
const Colour kPanel{0xFF1D1F23};
const Colour kPanelEdge{0xFF2C2F34};
const Colour kEngraveDark{0xFF0A0B0C};
const Colour kEngraveLight{0x14FFFFFF};
const Colour kAccent{0xFF68B4E1};
const Colour kAccentDeep{0xFF2F7FB4};
const Colour kGlyphIdle{0xFF8E9399};
const Colour kGlyphLit{0xFFE6F3FB};
const Colour kPointer{0xFFEDEFF1};

// kScale is the factor between design units and image pixels. Only drawBackground (by a transform)
// and makePreview (to place strips) apply it; every other image is drawn directly in its own pixel
// coordinates.
constexpr int kScale = 2;
// Each knob frame is a 160-pixel square, so a knob strip is 160 wide and 160 * frames tall: 129
// frames give 20640 pixels.
constexpr int kKnobFrame = 160;
// With 129 frames, frame i shows proportion i / 128. Frame 0 is the empty ring at kSweepStart,
// frame 64 points straight up (angle 0) and frame 128 is full at kSweepEnd.
constexpr int kStandardFrames = 129;
// Seven stepped positions split the same 270-degree sweep into six gaps of 45 degrees each.
constexpr int kSteppedFrames = 7;
// drawSelector works in these pixel coordinates; its rail runs from y 22 to 284 inside the
// 381-pixel frame height.
constexpr int kSelectorWidth = 151;
constexpr int kSelectorHeight = 381;
constexpr int kSelectorFrames = 4;
// The sweep spans 270 degrees, from 7:30 through 12 o'clock to 4:30, measured clockwise from 12 as
// polar() and addCentredArc expect.
constexpr float kSweepStart = -0.75f * juce::MathConstants<float>::pi;
constexpr float kSweepEnd = 0.75f * juce::MathConstants<float>::pi;

// Because y grows downward, angle 0 gives (cx, cy - r), straight up, and angle pi/2 gives (cx + r,
// cy), to the right.
juce::Point<float> polar(juce::Point<float> centre, float radius, float angle)
{
    // Angles run clockwise from 12 o'clock, as in juce::Path::addCentredArc.
    return {centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)};
}

void save(const Image& image, const juce::File& folder, const juce::String& name)
{
    // The old file is deleted first because juce::FileOutputStream writes at the end of an
    // existing file; a rerun would otherwise leave the previous PNG's bytes ahead of the new ones.
    auto file = folder.getChildFile(name);
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    // Failing to open or encode any file ends the whole tool with status 1 instead of going on
    // without that resource. Each success prints the full path on stdout, one line per file.
    if (!out.openedOk() || !png.writeImageToStream(image, out))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        std::exit(1);
    }
    std::cout << file.getFullPathName() << "\n";
}

// The image is cleared on creation, so whatever the callback leaves untouched stays transparent in
// the PNG.
Image makeImage(int width, int height, const std::function<void(Graphics&)>& draw)
{
    Image image(Image::ARGB, width, height, true);
    Graphics g(image);
    // High-quality resampling matters where images are drawn scaled or offset into this context:
    // the preview, the button halos and the icon sheet.
    g.setImageResamplingQuality(Graphics::highResamplingQuality);
    draw(g);
    return image;
}

// Draws an open arc as a new subpath, with angles in polar()'s convention. It strokes with rounded
// caps using whatever colour or gradient is currently set on g.
void strokeArc(Graphics& g, juce::Point<float> c, float radius, float from, float to, float thickness)
{
    Path arc;
    arc.addCentredArc(c.x, c.y, radius, radius, 0.0f, from, to, true);
    g.strokePath(arc, PathStrokeType(thickness, PathStrokeType::curved, PathStrokeType::rounded));
}

// Shared knob body: soft shadow, bevelled rim, slightly concave cap and a pointer line.
void drawKnobBody(Graphics& g, juce::Point<float> c, float angle)
{
    // The body radius of 50 sits inside the 66-unit ring, which leaves a 30-pixel margin in the
    // 160 frame for the shadow's 14-pixel spread and 5-pixel drop.
    const float bodyRadius = 50.0f;
    Path body;
    body.addEllipse(c.x - bodyRadius, c.y - bodyRadius, 2 * bodyRadius, 2 * bodyRadius);
    // The shadow is drawn before the body so the body fill covers its inner part; only the halo
    // around the edge stays visible.
    juce::DropShadow(juce::Colours::black.withAlpha(0.75f), 14, {0, 5}).drawForPath(g, body);

    g.setGradientFill(juce::ColourGradient(Colour(0xFF53575E), c.x, c.y - bodyRadius, Colour(0xFF16171A), c.x,
                                           c.y + bodyRadius, false));
    g.fillPath(body);

    const float capRadius = 42.0f;
    g.setGradientFill(juce::ColourGradient(Colour(0xFF25272B), c.x, c.y - capRadius, Colour(0xFF383B41), c.x,
                                           c.y + capRadius, false));
    g.fillEllipse(c.x - capRadius, c.y - capRadius, 2 * capRadius, 2 * capRadius);
    g.setColour(Colour(0x30FFFFFF));
    // Highlight arc just inside the body edge, running from -1.9 to 1.9 radians, about 109 degrees
    // either side of 12 o'clock.
    strokeArc(g, c, bodyRadius - 0.75f, -1.9f, 1.9f, 1.5f);
    g.setColour(Colour(0x60000000));
    g.drawEllipse(c.x - capRadius, c.y - capRadius, 2 * capRadius, 2 * capRadius, 1.5f);

    // The pointer runs from radius 16 to 38 along the knob angle, so it stays inside the 42-unit
    // cap. A copy 1.5 units lower and 1 unit wider is drawn first as its shadow.
    const auto inner = polar(c, 16.0f, angle);
    const auto tip = polar(c, 38.0f, angle);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.drawLine({inner.translated(0, 1.5f), tip.translated(0, 1.5f)}, 7.0f);
    g.setColour(kPointer);
    Path pointer;
    pointer.startNewSubPath(inner);
    pointer.lineTo(tip);
    g.strokePath(pointer, PathStrokeType(6.0f, PathStrokeType::curved, PathStrokeType::rounded));
}

void drawStandardKnob(Graphics& g, float proportion)
{
    const juce::Point<float> c{kKnobFrame / 2.0f, kKnobFrame / 2.0f};
    const float ringRadius = 66.0f;
    // Example: frame 32 gives proportion 0.25, so the angle is -0.75pi + 0.25 * 1.5pi = -0.375pi,
    // about 67.5 degrees left of 12 o'clock.
    const float angle = kSweepStart + proportion * (kSweepEnd - kSweepStart);

    // Two strokes of the full sweep, 9 then 6 wide, make the engraved groove that the value arc
    // fills.
    g.setColour(kEngraveDark);
    strokeArc(g, c, ringRadius, kSweepStart, kSweepEnd, 9.0f);
    g.setColour(Colour(0xFF26292D));
    strokeArc(g, c, ringRadius, kSweepStart, kSweepEnd, 6.0f);
    // Frame 0 skips the value arc, so the empty knob shows no lit stroke at all.
    if (proportion > 0.0f)
    {
        g.setColour(kAccent.withAlpha(0.22f));
        strokeArc(g, c, ringRadius, kSweepStart, angle, 13.0f);
        // This gradient runs diagonally from kAccentDeep at the frame's bottom-left corner to
        // kAccent at its top-right. It is in frame coordinates, because makeFilmstrip has moved
        // the origin to each frame.
        g.setGradientFill(
            juce::ColourGradient(kAccentDeep, 0.0f, kKnobFrame, kAccent, kKnobFrame, 0.0f, false));
        strokeArc(g, c, ringRadius, kSweepStart, angle, 6.0f);
    }
    // The body and pointer go on top, at the same angle where the value arc ends.
    drawKnobBody(g, c, angle);
}

void drawSteppedKnob(Graphics& g, int step)
{
    const juce::Point<float> c{kKnobFrame / 2.0f, kKnobFrame / 2.0f};
    const float dotRadius = 5.0f;
    // One dot per step at radius 66. Every dot up to and including step gets a glow and an accent
    // fill, and the current one uses kGlyphLit instead. Example, step 3: dots 0 to 2 are accent,
    // dot 3 is kGlyphLit, dots 4 to 6 are unlit.
    for (int i = 0; i < kSteppedFrames; ++i)
    {
        const float a = kSweepStart + (kSweepEnd - kSweepStart) * float(i) / float(kSteppedFrames - 1);
        const auto p = polar(c, 66.0f, a);
        g.setColour(kEngraveDark);
        // A disc 3 units wider than the dot sits behind each one as its socket.
        g.fillEllipse(p.x - dotRadius - 1.5f, p.y - dotRadius - 1.5f, 2 * dotRadius + 3, 2 * dotRadius + 3);
        if (i <= step)
        {
            g.setColour(kAccent.withAlpha(0.25f));
            g.fillEllipse(p.x - dotRadius - 4, p.y - dotRadius - 4, 2 * dotRadius + 8, 2 * dotRadius + 8);
            g.setColour(i == step ? kGlyphLit : kAccent);
        }
        else
        {
            g.setColour(Colour(0xFF34373C));
        }
        g.fillEllipse(p.x - dotRadius, p.y - dotRadius, 2 * dotRadius, 2 * dotRadius);
    }
    // The pointer uses the same angle formula as the dots, so it aims at the current step's dot:
    // step 3 gives -0.75pi + 1.5pi * 3 / 6 = 0, straight up.
    drawKnobBody(g, c, kSweepStart + (kSweepEnd - kSweepStart) * float(step) / float(kSteppedFrames - 1));
}

// Stacks the frames vertically in one image of frameWidth x frameHeight * frames, with frame i
// starting at y = i * frameHeight. Selector frame 2, for example, starts at 762. draw() always
// works in local coordinates from 0 to frameWidth and 0 to frameHeight.
Image makeFilmstrip(int frameWidth, int frameHeight, int frames,
                    const std::function<void(Graphics&, int)>& draw)
{
    return makeImage(frameWidth, frameHeight * frames,
                     [&](Graphics& g)
                     {
                         for (int i = 0; i < frames; ++i)
                         {
                             // The saved state restores the clip and origin after each frame.
                             // setOrigin is relative and clips intersect, so without it the
                             // offsets would add up and the clip would shrink to nothing after
                             // frame 0.
                             juce::Graphics::ScopedSaveState state(g);
                             // Clipping to the frame's own slot keeps shadows and glows from
                             // spilling into the neighbouring frames.
                             g.reduceClipRegion(0, i * frameHeight, frameWidth, frameHeight);
                             g.setOrigin(0, i * frameHeight);
                             draw(g, i);
                         }
                     });
}

// The source selector: a vertical rail with four detents that face their captions
// (808 left, 909 right, PX2 left, custom down towards the load button). Frame 0 is custom.
void drawSelector(Graphics& g, int frame)
{
    // detentY runs upward: index 0 (custom) is at 262, near the rail's foot, and index 3 is at 42.
    // side puts each tick below the rail (0), to its left (-1) or to its right (1). frame indexes
    // detentY directly, so it must be 0 to 3.
    const float railX = 76.0f;
    const float detentY[kSelectorFrames] = {262.0f, 176.0f, 110.0f, 42.0f};
    const int side[kSelectorFrames] = {0, -1, 1, -1};

    // The rail is an outer bar 18 wide from y 22 to 284, an inner slot 12 wide from 25 to 281, and
    // a kEngraveLight outline half a unit lower.
    g.setColour(kEngraveDark);
    g.fillRoundedRectangle(railX - 9, 22, 18, 262, 9);
    g.setColour(Colour(0xFF08090A));
    g.fillRoundedRectangle(railX - 6, 25, 12, 256, 6);
    g.setColour(kEngraveLight);
    g.drawRoundedRectangle(railX - 9, 22.5f, 18, 262, 9, 1.0f);

    for (int i = 0; i < kSelectorFrames; ++i)
    {
        const bool lit = i == frame;
        const float y = detentY[i];
        juce::Line<float> tick;
        // Example: detent 1 (side -1) at y 176 gets a horizontal tick from x 50 to 26, left of the
        // rail. Detent 0 gets a vertical tick from y 286 to 294, just below the rail's end at 284.
        if (side[i] == 0)
            tick = {railX, y + 24, railX, y + 32};
        else
            tick = {railX + side[i] * 26.0f, y, railX + side[i] * 50.0f, y};
        // A lit tick gets a wider translucent stroke under its normal 5-unit stroke, as a glow.
        if (lit)
        {
            g.setColour(kAccent.withAlpha(0.25f));
            g.drawLine(tick, 11.0f);
        }
        g.setColour(lit ? kAccent : Colour(0xFF3A3D42));
        g.drawLine(tick, 5.0f);
    }

    // The 60 x 34 cap is centred on the chosen detent. Example, frame 0: it spans x 46 to 106 and
    // y 245 to 279. It is drawn as a shadow, then a gradient face, then an inner outline, then an
    // accent bar with its own translucent halo.
    const float y = detentY[frame];
    const juce::Rectangle<float> cap(railX - 30, y - 17, 60, 34);
    Path capPath;
    capPath.addRoundedRectangle(cap, 9.0f);
    juce::DropShadow(juce::Colours::black.withAlpha(0.8f), 12, {0, 4}).drawForPath(g, capPath);
    g.setGradientFill(juce::ColourGradient(Colour(0xFF5A5E65), 0, cap.getY(), Colour(0xFF1B1D20), 0,
                                           cap.getBottom(), false));
    g.fillPath(capPath);
    g.setColour(Colour(0x38FFFFFF));
    g.drawRoundedRectangle(cap.reduced(1.0f), 8.0f, 1.2f);
    g.setColour(kAccent.withAlpha(0.3f));
    g.fillRoundedRectangle(cap.getX() + 8, y - 4.5f, cap.getWidth() - 16, 9, 4.5f);
    g.setColour(kAccent);
    g.fillRoundedRectangle(cap.getX() + 10, y - 2.5f, cap.getWidth() - 20, 5, 2.5f);
}

// The load button: a light key cap so its dark "CUSTOM" caption reads on it, with a
// waveform-and-arrow glyph above the caption. The pressed state lights up in the accent colour.
void drawLoadButton(Graphics& g, bool on)
{
    // The face is 121 x 161 at (10, 8) inside the 141 x 179 image, which leaves 10 pixels at the
    // sides and bottom for the shadow or glow.
    const juce::Rectangle<float> face(10, 8, 121, 161);
    Path facePath;
    facePath.addRoundedRectangle(face, 18.0f);
    // Pressed: an accent glow 10 wide with no offset. Released: a black shadow 8 wide, dropped 3
    // pixels.
    juce::DropShadow((on ? kAccent : juce::Colours::black).withAlpha(on ? 0.55f : 0.8f), on ? 10 : 8,
                     {0, on ? 0 : 3})
        .drawForPath(g, facePath);
    const Colour top = on ? Colour(0xFFB4DDF5) : Colour(0xFFD7DADE);
    const Colour bottom = on ? Colour(0xFF5FA9DA) : Colour(0xFF9CA1A7);
    g.setGradientFill(juce::ColourGradient(top, 0, face.getY(), bottom, 0, face.getBottom(), false));
    g.fillPath(facePath);
    g.setColour(Colour(0x80FFFFFF));
    g.drawRoundedRectangle(face.reduced(1.5f), 16.5f, 1.5f);
    g.setColour(Colour(0xFF3B4046));
    g.drawRoundedRectangle(face, 18.0f, 2.0f);

    const Colour glyph = on ? Colour(0xFF0E2B40) : Colour(0xFF2A2D31);
    g.setColour(glyph);
    // Nine bars 5 wide with 4-unit gaps take 9 * 5 + 8 * 4 = 77 units, centred on the face. Each
    // bar is centred on y 58, so the tallest (50) spans 33 to 83. The downward triangle sits below
    // them, from y 90 to 100.
    const float heights[] = {10, 22, 36, 50, 30, 44, 24, 14, 8};
    const float barWidth = 5.0f;
    const float gap = 4.0f;
    const float total = 9 * barWidth + 8 * gap;
    for (int i = 0; i < 9; ++i)
    {
        const float x = face.getCentreX() - total / 2 + i * (barWidth + gap);
        g.fillRoundedRectangle(x, 58 - heights[i] / 2, barWidth, heights[i], barWidth / 2);
    }
    Path arrow;
    arrow.addTriangle(face.getCentreX() - 9, 90, face.getCentreX() + 9, 90, face.getCentreX(), 100);
    g.fillPath(arrow);
}

// Top-bar glyphs: drawn in a 2x canvas on a transparent ground, grey at rest, lit when pressed.
using GlyphPainter = std::function<void(Graphics&, juce::Rectangle<float>, Colour)>;

// A triangle 16 wide and about 9.5 tall, centred in r. up puts its tip at c.y - 5; otherwise the
// tip is at c.y + 5.
void drawChevron(Graphics& g, juce::Rectangle<float> r, Colour colour, bool up)
{
    const auto c = r.getCentre();
    Path p;
    if (up)
        p.addTriangle(c.x - 8, c.y + 4.5f, c.x + 8, c.y + 4.5f, c.x, c.y - 5);
    else
        p.addTriangle(c.x - 8, c.y - 4.5f, c.x + 8, c.y - 4.5f, c.x, c.y + 5);
    g.setColour(colour);
    g.fillPath(p);
}

// A 26-unit outline with three rounded corners and its top-right corner cut by 6 units, a filled
// block along the top edge and a filled strip near the bottom.
void drawSaveGlyph(Graphics& g, juce::Rectangle<float> r, Colour colour)
{
    const auto box = juce::Rectangle<float>(26, 26).withCentre(r.getCentre());
    g.setColour(colour);
    Path outline;
    outline.startNewSubPath(box.getX(), box.getY() + 3);
    outline.lineTo(box.getX(), box.getBottom() - 3);
    outline.quadraticTo(box.getX(), box.getBottom(), box.getX() + 3, box.getBottom());
    outline.lineTo(box.getRight() - 3, box.getBottom());
    outline.quadraticTo(box.getRight(), box.getBottom(), box.getRight(), box.getBottom() - 3);
    outline.lineTo(box.getRight(), box.getY() + 6);
    outline.lineTo(box.getRight() - 6, box.getY());
    outline.lineTo(box.getX() + 3, box.getY());
    outline.quadraticTo(box.getX(), box.getY(), box.getX(), box.getY() + 3);
    outline.closeSubPath();
    g.strokePath(outline, PathStrokeType(3.0f, PathStrokeType::curved, PathStrokeType::rounded));
    g.fillRect(box.getX() + 6, box.getY(), 11.0f, 8.0f);
    g.fillRoundedRectangle(box.getX() + 5, box.getBottom() - 11, box.getWidth() - 10, 8, 1.5f);
}

// A lid bar with a handle above it, a can tapering from 20 wide at the top to 16 at the bottom,
// and two lines inside that lean slightly together.
void drawDeleteGlyph(Graphics& g, juce::Rectangle<float> r, Colour colour)
{
    const auto c = r.getCentre();
    g.setColour(colour);
    g.fillRoundedRectangle(c.x - 13, c.y - 10, 26, 3.5f, 1.5f);
    g.fillRoundedRectangle(c.x - 5, c.y - 14, 10, 5, 1.5f);
    Path can;
    can.startNewSubPath(c.x - 10, c.y - 5);
    can.lineTo(c.x + 10, c.y - 5);
    can.lineTo(c.x + 8, c.y + 14);
    can.lineTo(c.x - 8, c.y + 14);
    can.closeSubPath();
    g.strokePath(can, PathStrokeType(3.0f, PathStrokeType::mitered, PathStrokeType::rounded));
    for (float dx : {-3.5f, 3.5f})
        g.drawLine(c.x + dx, c.y - 1, c.x + dx * 0.9f, c.y + 10, 2.5f);
}

// Pips at fractions 0.28, 0.5 and 0.72 of the 26-unit box make a five-pip face.
void drawRandomGlyph(Graphics& g, juce::Rectangle<float> r, Colour colour)
{
    const auto box = juce::Rectangle<float>(26, 26).withCentre(r.getCentre());
    g.setColour(colour);
    g.drawRoundedRectangle(box, 5.0f, 3.0f);
    const float pip = 4.5f;
    for (auto p :
         {juce::Point<float>(0.28f, 0.28f), {0.72f, 0.28f}, {0.5f, 0.5f}, {0.28f, 0.72f}, {0.72f, 0.72f}})
    {
        const float x = box.getX() + p.x * box.getWidth();
        const float y = box.getY() + p.y * box.getHeight();
        g.fillEllipse(x - pip / 2, y - pip / 2, pip, pip);
    }
}

// The bell outline is symmetric about c.x: it flares to ±11 at c.y + 7 and closes straight across.
// A clapper ellipse sits below it and a small knob above.
void drawBellGlyph(Graphics& g, juce::Rectangle<float> r, Colour colour)
{
    const auto c = r.getCentre();
    Path bell;
    bell.startNewSubPath(c.x - 11, c.y + 7);
    bell.quadraticTo(c.x - 8, c.y + 3, c.x - 8, c.y - 2);
    bell.cubicTo(c.x - 8, c.y - 10, c.x - 4, c.y - 12, c.x, c.y - 12);
    bell.cubicTo(c.x + 4, c.y - 12, c.x + 8, c.y - 10, c.x + 8, c.y - 2);
    bell.quadraticTo(c.x + 8, c.y + 3, c.x + 11, c.y + 7);
    bell.closeSubPath();
    g.setColour(colour);
    g.fillPath(bell);
    g.fillEllipse(c.x - 3.5f, c.y + 8.5f, 7, 6);
    g.fillEllipse(c.x - 2, c.y - 15, 4, 4);
}

void drawMoreGlyph(Graphics& g, juce::Rectangle<float> r, Colour colour)
{
    const auto c = r.getCentre();
    g.setColour(colour);
    for (float dy : {-9.0f, 0.0f, 9.0f})
        g.fillEllipse(c.x - 3, c.y + dy - 3, 6, 6);
}

void drawPowerGlyph(Graphics& g, juce::Rectangle<float> r, Colour colour)
{
    const auto c = r.getCentre();
    g.setColour(colour);
    strokeArc(g, c.translated(0, 1.5f), 11.0f, 0.7f, 2.0f * juce::MathConstants<float>::pi - 0.7f, 3.5f);
    g.drawLine(c.x, c.y - 13, c.x, c.y - 1, 3.5f);
}

// Draws on a 64 x 64 canvas: a shadow plate, then the shackle, then the 42 x 30 body at (11, 28),
// which covers the shackle's feet, then the keyhole. Closed: both legs end at y 30, inside the
// body. Open: the arch is 6 units higher and the right leg stops at y 19, above the body's top at
// 28.
void drawLockGlyph(Graphics& g, bool closed)
{
    const Colour body = closed ? kAccent : kGlyphIdle;
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    g.fillRoundedRectangle(9, 27, 46, 34, 7);
    g.setColour(body);
    Path shackle;
    if (closed)
    {
        shackle.startNewSubPath(20, 30);
        shackle.lineTo(20, 20);
        // The arc from -pi/2 to pi/2 with radius 12 about x 32 runs from (20, y) to (44, y),
        // joining the left leg to the right one.
        shackle.addCentredArc(32, 20, 12, 12, 0, -juce::MathConstants<float>::halfPi,
                              juce::MathConstants<float>::halfPi);
        shackle.lineTo(44, 30);
    }
    else
    {
        shackle.startNewSubPath(20, 30);
        shackle.lineTo(20, 14);
        shackle.addCentredArc(32, 14, 12, 12, 0, -juce::MathConstants<float>::halfPi,
                              juce::MathConstants<float>::halfPi);
        shackle.lineTo(44, 19);
    }
    g.strokePath(shackle, PathStrokeType(7.0f, PathStrokeType::curved, PathStrokeType::rounded));
    g.fillRoundedRectangle(11, 28, 42, 30, 6);
    g.setColour(Colour(0xFF101113));
    g.fillEllipse(28, 36, 8, 8);
    g.fillRect(30.5f, 41.0f, 3.0f, 9.0f);
}

// Writes stem_off_2x.png (the glyph in kGlyphIdle) and stem_on_2x.png (the glyph in kGlyphLit over
// a blurred kAccent copy of itself). The lambda captures on by reference, so each pass of the loop
// draws its own state.
void saveButtonPair(const juce::File& folder, const juce::String& stem, int width, int height,
                    const GlyphPainter& glyph)
{
    for (bool on : {false, true})
    {
        const auto image = makeImage(width, height,
                                     [&](Graphics& g)
                                     {
                                         const auto area =
                                             juce::Rectangle<float>(0, 0, float(width), float(height));
                                         if (on)
                                         {
                                             // A soft halo behind the lit glyph; the glyph itself stays crisp
                                             // on top.
                                             Image halo(Image::ARGB, width, height, true);
                                             {
                                                 // hg goes out of scope before the blur, so
                                                 // everything drawn into the halo is finished before
                                                 // the kernel reads it.
                                                 Graphics hg(halo);
                                                 glyph(hg, area, kAccent);
                                             }
                                             // A 7-tap Gaussian kernel with radius 3 spreads the
                                             // accent glyph into a soft halo. It is composited at
                                             // 0.9 opacity.
                                             juce::ImageConvolutionKernel blur(7);
                                             blur.createGaussianBlur(3.0f);
                                             blur.applyToImage(halo, halo, halo.getBounds());
                                             g.setOpacity(0.9f);
                                             g.drawImageAt(halo, 0, 0);
                                             // Opacity goes back to 1 so the crisp glyph drawn
                                             // next is not faded.
                                             g.setOpacity(1.0f);
                                         }
                                         glyph(g, area, on ? kGlyphLit : kGlyphIdle);
                                     });
        save(image, folder, stem + (on ? "_on_2x.png" : "_off_2x.png"));
    }
}

// A 1-unit kEngraveDark line with a kEngraveLight twin beside it. Only exact horizontals (y1 ==
// y2) get the twin 1 unit lower; every other line gets it 1 unit to the right.
void drawEngravedLine(Graphics& g, float x1, float y1, float x2, float y2)
{
    g.setColour(kEngraveDark);
    g.drawLine(x1, y1, x2, y2, 1.0f);
    g.setColour(kEngraveLight);
    if (y1 == y2)
        g.drawLine(x1, y1 + 1.0f, x2, y2 + 1.0f, 1.0f);
    else
        g.drawLine(x1 + 1.0f, y1, x2 + 1.0f, y2, 1.0f);
}

// Recessed well under a knob so the knobs sit in the panel rather than on it.
void drawKnobWell(Graphics& g, float x, float y)
{
    // The well is 77 units across, centred 40 units in from (x, y). These corners match where
    // makePreview places knob frames, which are 80 design units (160 pixels) wide.
    const juce::Point<float> c{x + 40.0f, y + 40.0f};
    const float r = 38.5f;
    g.setGradientFill(
        juce::ColourGradient(Colour(0xFF111214), c.x, c.y - r, Colour(0xFF23262A), c.x, c.y + r, false));
    g.fillEllipse(c.x - r, c.y - r, 2 * r, 2 * r);
}

// The whole window at 2x, drawn in design coordinates (620 x 485).
void drawBackground(Graphics& g)
{
    // Scaling the context lets everything below use design units; 620 x 485 fills the 1240 x 970
    // image.
    g.addTransform(juce::AffineTransform::scale(float(kScale)));

    g.setGradientFill(juce::ColourGradient(kBackdropTop, 0, 0, kBackdropBottom, 0, 485, false));
    g.fillAll();

    // Top bar.
    g.setGradientFill(juce::ColourGradient(Colour(0xFF26282C), 0, 0, Colour(0xFF1A1B1E), 0, 46, false));
    // The top bar is 46 units tall, with two 1-unit lines under it that set it off from the panel.
    g.fillRect(0.0f, 0.0f, 620.0f, 46.0f);
    g.setColour(Colour(0xFF070708));
    g.fillRect(0.0f, 46.0f, 620.0f, 1.0f);
    g.setColour(Colour(0x10FFFFFF));
    g.fillRect(0.0f, 47.0f, 620.0f, 1.0f);

    // Control panel.
    const juce::Rectangle<float> panel(8, 54, 604, 282);
    // The panel's shadow is drawn first so the fill covers its inner part; the outline is inset
    // half a unit so its 1-unit stroke lies inside the shape.
    Path panelPath;
    panelPath.addRoundedRectangle(panel, 10.0f);
    juce::DropShadow(juce::Colours::black.withAlpha(0.6f), 10, {0, 2}).drawForPath(g, panelPath);
    g.setGradientFill(
        juce::ColourGradient(Colour(0xFF22252A), 0, panel.getY(), kPanel, 0, panel.getBottom(), false));
    g.fillPath(panelPath);
    g.setColour(kPanelEdge);
    g.drawRoundedRectangle(panel.reduced(0.5f), 10.0f, 1.0f);

    // The source column is its own inset strip between the knob groups.
    const juce::Rectangle<float> sourceStrip(384, 62, 120, 266);
    // Filled, outlined in kEngraveDark, then outlined again 1 unit lower in kEngraveLight, like
    // the engraved lines.
    g.setColour(Colour(0xFF17191C));
    g.fillRoundedRectangle(sourceStrip, 8.0f);
    g.setColour(kEngraveDark);
    g.drawRoundedRectangle(sourceStrip, 8.0f, 1.0f);
    g.setColour(kEngraveLight);
    g.drawRoundedRectangle(sourceStrip.translated(0, 1), 8.0f, 0.8f);

    // Row divider with gaps for the section captions drawn by the window.
    drawEngravedLine(g, 20, 206, 76, 206);
    // The divider gaps, from x 76 to 192 and from 374 to 514, leave room for the captions. The
    // vertical line at x 268 splits the panel from y 72 to 320.
    drawEngravedLine(g, 192, 206, 374, 206);
    drawEngravedLine(g, 514, 206, 600, 206);
    drawEngravedLine(g, 268, 72, 268, 320);

    // Brackets either side of the "TONE" caption, spanning its two knobs.
    g.setColour(Colour(0xFF3A3E44));
    // Two horizontal runs at y 64 with a short drop at each outer end, so the middle from x 110 to
    // 160 stays open for the caption.
    g.fillRect(30.0f, 64.0f, 80.0f, 1.5f);
    g.fillRect(160.0f, 64.0f, 80.0f, 1.5f);
    g.fillRect(30.0f, 64.0f, 1.5f, 6.0f);
    g.fillRect(238.5f, 64.0f, 1.5f, 6.0f);

    // The eight wells sit at the same positions makePreview uses for knobs. The one at (29, 225)
    // holds the stepped knob there.
    for (auto pos : {juce::Point<float>(29, 85),
                     {161, 85},
                     {292, 85},
                     {512, 85},
                     {29, 225},
                     {161, 225},
                     {292, 225},
                     {512, 225}})
        drawKnobWell(g, pos.x, pos.y);

    // Pad area: a recessed playing surface, loud at the top, soft at the bottom, with one
    // faint tick per note along the lower edge.
    const juce::Rectangle<float> padArea(9, 344, 602, 134);
    // The pad shape is inset 2 units from padArea. The later fill, ticks and inner shadow are all
    // clipped to this shape.
    Path padPath;
    padPath.addRoundedRectangle(padArea.reduced(2.0f), 20.0f);
    g.setGradientFill(juce::ColourGradient(Colour(0xFF1B2630), 0, padArea.getY(), Colour(0xFF0E1013), 0,
                                           padArea.getBottom(), false));
    g.fillPath(padPath);
    {
        // The saved state limits the clip to this block. The radial gradient is centred at the top
        // middle and fades out over 110 units.
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(padPath);
        g.setGradientFill(juce::ColourGradient(kAccent.withAlpha(0.10f), padArea.getCentreX(), padArea.getY(),
                                               kAccent.withAlpha(0.0f), padArea.getCentreX(),
                                               padArea.getY() + 110, true));
        g.fillPath(padPath);
        // 25 ticks over the width minus a 22-unit margin each side: (602 - 44) / 24 = 23.25 units
        // apart. Ticks 0, 12 and 24 (i % 12 == 0) start 16 units above the bottom instead of 10
        // and are more opaque.
        constexpr int kNotes = 25;
        for (int i = 0; i < kNotes; ++i)
        {
            const float x = padArea.getX() + 22 + (padArea.getWidth() - 44) * float(i) / float(kNotes - 1);
            g.setColour(Colour(i % 12 == 0 ? 0x40FFFFFF : 0x18FFFFFF));
            g.fillRect(x - 0.5f, padArea.getBottom() - (i % 12 == 0 ? 16.0f : 10.0f), 1.0f, 8.0f);
        }
        g.setColour(juce::Colours::black.withAlpha(0.5f));
        // This outline is offset 1.5 units down and clipped to the pad, so only its inner part
        // shows, as a shadow under the top edge.
        g.drawRoundedRectangle(padArea.reduced(2.0f).translated(0, 1.5f), 20.0f, 3.0f);
    }
    g.setColour(Colour(0xFF2A3138));
    // The edge outline comes after the clip is restored, so it is drawn whole.
    g.drawRoundedRectangle(padArea.reduced(2.0f), 20.0f, 1.0f);
}

// A mock-up of the window at 2x with the strips at sample positions, for judging the artwork
// as a whole; it is not a resource.
Image makePreview(const Image& background, const Image& knob, const Image& stepped, const Image& selector,
                  const Image& button)
{
    // Works in pixels, so design positions are multiplied by kScale. frame() cuts frame index out
    // of a strip whose height is frames equal slots. Example: knob frame 64 starts at source y 64
    // * 160 = 10240 and lands at (58, 170) for design point (29, 85).
    return makeImage(background.getWidth(), background.getHeight(),
                     [&](Graphics& g)
                     {
                         g.drawImageAt(background, 0, 0);
                         const auto frame = [&](const Image& strip, int frames, int index, int x, int y)
                         {
                             const int h = strip.getHeight() / frames;
                             g.drawImage(strip, x * kScale, y * kScale, strip.getWidth(), h, 0, index * h,
                                         strip.getWidth(), h);
                         };
                         // Each row is x, y and frame index. Frames 0 and 128 show both ends of
                         // the sweep. The well at (29, 225) is filled by the stepped knob below.
                         const int knobs[][3] = {{29, 85, 0},    {161, 85, 40},  {292, 85, 64},
                                                 {512, 85, 128}, {161, 225, 96}, {292, 225, 20},
                                                 {512, 225, 100}};
                         for (auto& k : knobs)
                             frame(knob, kStandardFrames, k[2], k[0], k[1]);
                         frame(stepped, kSteppedFrames, 3, 29, 225);
                         // Selector frame 2 and the released load button, at their sample
                         // positions inside the source strip.
                         frame(selector, kSelectorFrames, 2, 416, 74);
                         g.drawImageAt(button, 408 * kScale, 220 * kScale);
                     });
}

// The top-bar buttons, lock marks and SVG icons of the folder on one dark and one light strip.
Image makeIconSheet(const juce::File& folder)
{
    // Reads back from the folder the files run has already written, plus any SVG there, without
    // searching subfolders. Sorting them gives a fixed column order.
    juce::Array<juce::File> files;
    for (const auto& entry :
         juce::RangedDirectoryIterator(folder, false, "*_2x.png;lock.png;unlock.png;*.svg"))
        files.add(entry.getFile());
    files.sort();
    // Each file gets one 96-pixel column. The top row is on a dark ground and the bottom row on a
    // light one, with a 16-pixel border inside each cell.
    const int cell = 96;
    return makeImage(
        cell * files.size(), cell * 2,
        [&](Graphics& g)
        {
            g.fillAll(Colour(0xFF232323));
            g.setColour(Colour(0xFFD2D2D2));
            g.fillRect(0, cell, cell * files.size(), cell);
            for (int i = 0; i < files.size(); ++i)
            {
                for (int row = 0; row < 2; ++row)
                {
                    const auto area =
                        juce::Rectangle<float>(float(i * cell), float(row * cell), float(cell), float(cell))
                            .reduced(16.0f);
                    if (files[i].hasFileExtension("svg"))
                    {
                        auto drawable = juce::Drawable::createFromSVGFile(files[i]);
                        // An SVG that does not parse leaves its cell empty instead of ending the
                        // tool.
                        if (drawable == nullptr)
                            continue;
                        // The SVG's black is swapped for a colour that shows on each row's ground:
                        // light on the top row, dark on the bottom.
                        drawable->replaceColour(juce::Colours::black,
                                                row == 0 ? Colour(0xFFD2D2D2) : Colour(0xFF202020));
                        drawable->drawWithin(g, area, juce::RectanglePlacement::centred, 1.0f);
                    }
                    else
                    {
                        g.drawImageWithin(juce::ImageFileFormat::loadFrom(files[i]), int(area.getX()),
                                          int(area.getY()), int(area.getWidth()), int(area.getHeight()),
                                          juce::RectanglePlacement::centred);
                    }
                }
            }
        });
}

int run(const juce::File& folder, const juce::File& previewFile)
{
    // The result of createDirectory is not checked; a folder that cannot be made shows up as a
    // failed save, which exits with 1.
    folder.createDirectory();

    // Every strip is built in memory before the first save. The preview reuses the same images
    // instead of reading them back.
    const auto knob =
        makeFilmstrip(kKnobFrame, kKnobFrame, kStandardFrames,
                      [](Graphics& g, int i) { drawStandardKnob(g, float(i) / float(kStandardFrames - 1)); });
    const auto stepped = makeFilmstrip(kKnobFrame, kKnobFrame, kSteppedFrames,
                                       [](Graphics& g, int i) { drawSteppedKnob(g, i); });
    const auto selector = makeFilmstrip(kSelectorWidth, kSelectorHeight, kSelectorFrames,
                                        [](Graphics& g, int i) { drawSelector(g, i); });
    const auto buttonOff = makeImage(141, 179, [](Graphics& g) { drawLoadButton(g, false); });
    const auto buttonOn = makeImage(141, 179, [](Graphics& g) { drawLoadButton(g, true); });
    // drawBackground is passed straight in as the draw callback; it scales the context itself.
    const auto background = makeImage(620 * kScale, 485 * kScale, drawBackground);
    save(knob, folder, "standard_knob.png");
    save(stepped, folder, "stepped_knob.png");
    save(selector, folder, "slider.png");
    save(buttonOff, folder, "button_off.png");
    save(buttonOn, folder, "button_on.png");
    save(background, folder, "background.png");
    // A default juce::File means no mock-up was asked for. Otherwise it is saved at exactly the
    // path given, which may be outside the output folder.
    if (previewFile != juce::File())
        save(makePreview(background, knob, stepped, selector, buttonOff), previewFile.getParentDirectory(),
             previewFile.getFileName());
    // The locks and top-bar buttons are saved before the icon sheet is built, because
    // makeIconSheet finds them on disk.
    save(makeImage(64, 64, [](Graphics& g) { drawLockGlyph(g, true); }), folder, "lock.png");
    save(makeImage(64, 64, [](Graphics& g) { drawLockGlyph(g, false); }), folder, "unlock.png");

    // The chevrons need a lambda to fix the up argument. The other glyph functions already match
    // GlyphPainter's signature.
    saveButtonPair(folder, "prev", 42, 24, [](Graphics& g, auto r, Colour c) { drawChevron(g, r, c, true); });
    saveButtonPair(folder, "next", 42, 24,
                   [](Graphics& g, auto r, Colour c) { drawChevron(g, r, c, false); });
    saveButtonPair(folder, "save", 62, 50, drawSaveGlyph);
    saveButtonPair(folder, "delete", 62, 50, drawDeleteGlyph);
    saveButtonPair(folder, "random", 62, 50, drawRandomGlyph);
    saveButtonPair(folder, "bell", 40, 40, drawBellGlyph);
    saveButtonPair(folder, "more", 40, 40, drawMoreGlyph);
    saveButtonPair(folder, "bypass", 40, 40, drawPowerGlyph);
    // The icon sheet goes beside the mock-up, named after its stem with -icons.png, as in
    // window-icons.png for window.png.
    if (previewFile != juce::File())
        save(makeIconSheet(folder), previewFile.getParentDirectory(),
             previewFile.getFileNameWithoutExtension() + "-icons.png");
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    // Exit status 2 means wrong use, 1 means a file could not be written, and 0 means all files
    // were saved.
    if (argc != 2 && argc != 3)
    {
        std::cerr << "usage: plaudix_make_artwork <output folder> [preview.png]\n";
        return 2;
    }
    // The initialiser lives until main returns, so all drawing and PNG encoding happen while
    // JUCE's GUI support is set up.
    juce::ScopedJuceInitialiser_GUI juce;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // getChildFile resolves relative arguments against the working directory and keeps absolute
    // ones as given.
    return run(cwd.getChildFile(argv[1]), argc == 3 ? cwd.getChildFile(argv[2]) : juce::File());
}

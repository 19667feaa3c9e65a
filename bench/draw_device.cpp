// Drawing through a draw port onto an off-screen bitmap against raw QPainter calls on the same QImage: 16 x 16
// fillRect and 1-pixel lines (goal: within 1.5x), a 20-character drawString and a 64 x 64 drawImageAlpha (goal:
// within 1.2x).

#include "frame/gui/draw/dib.h"
#include "frame/gui/draw/draw_port.h"
#include "frame/gui/draw/offscreen.h"
#include "frame/gui/view/view.h"
#include "platform/window/memory_host.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace
{

constexpr char kText[] = "Quenvar bench string";

// A view drawing on a bitmap off-screen through a port, made once.
struct Scene
{
    Scene()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        application = new QGuiApplication(argc, argv);
        host = new platform::MemoryHost;
        bitmap = new UBitmap(UPoint(512, 512));
        bitmap->getHandle()->image.fill(0xFFFFFFFF);
        device = new UOffscreen(bitmap);
        view = new UView(URect(0, 0, 512, 512));
        view->setOwnDrawDevice(device);
        port = new UDrawPort(view);
        port->setFont(UFont(int16_t(0), "DejaVu Sans", 12));
        picture = new UDIBitmap(UPoint(64, 64), 32, nullptr);
        picture->fill(UColor::fromRGB(0x336699));
        peerPicture = QImage(64, 64, QImage::Format_ARGB32_Premultiplied);
        peerPicture.fill(0xFF336699);
        font = QFont("DejaVu Sans");
        font.setPixelSize(12);
    }

    QImage& image() { return bitmap->getHandle()->image; }

    QGuiApplication* application;
    platform::MemoryHost* host;
    UBitmap* bitmap;
    UOffscreen* device;
    UView* view;
    UDrawPort* port;
    UDIBitmap* picture;
    QImage peerPicture;
    QFont font;
};

Scene& scene()
{
    static Scene* s = new Scene;
    return *s;
}

void Ours_FillRect16(benchmark::State& state)
{
    UDrawPort& port = *scene().port;
    port.setBrush(UColor::kRed);
    int32_t x = 0;
    for (auto _ : state)
    {
        port.fillRect(URect(x, 100, x + 16, 116));
        x = (x + 17) & 255;
    }
}
BENCHMARK(Ours_FillRect16);

void QPainter_FillRect16(benchmark::State& state)
{
    QPainter painter(&scene().image());
    int x = 0;
    for (auto _ : state)
    {
        painter.fillRect(QRect(x, 100, 16, 16), QColor(255, 0, 0));
        x = (x + 17) & 255;
    }
}
BENCHMARK(QPainter_FillRect16);

void Ours_LineTo(benchmark::State& state)
{
    UDrawPort& port = *scene().port;
    port.setPen(UColor::kBlue);
    int32_t x = 0;
    for (auto _ : state)
    {
        port.moveTo(UPoint(x, 200));
        port.lineTo(UPoint(x + 16, 216));
        x = (x + 17) & 255;
    }
}
BENCHMARK(Ours_LineTo);

void QPainter_DrawLine(benchmark::State& state)
{
    QPainter painter(&scene().image());
    painter.setPen(QPen(QColor(0, 0, 255), 0));
    int x = 0;
    for (auto _ : state)
    {
        painter.drawLine(x, 200, x + 16, 216);
        x = (x + 17) & 255;
    }
}
BENCHMARK(QPainter_DrawLine);

void Ours_DrawString(benchmark::State& state)
{
    UDrawPort& port = *scene().port;
    for (auto _ : state)
        port.drawString(kText, UPoint(10, 300));
}
BENCHMARK(Ours_DrawString);

void QPainter_DrawText(benchmark::State& state)
{
    QPainter painter(&scene().image());
    painter.setFont(scene().font);
    painter.setPen(Qt::black);
    const QString text = QString::fromUtf8(kText);
    for (auto _ : state)
        painter.drawText(QPoint(10, 300), text);
}
BENCHMARK(QPainter_DrawText);

void Ours_DrawImageAlpha64(benchmark::State& state)
{
    UDrawPort& port = *scene().port;
    for (auto _ : state)
        port.drawImageAlpha(scene().picture, URect(0, 0, 64, 64), URect(300, 300, 364, 364), 200, 4);
}
BENCHMARK(Ours_DrawImageAlpha64);

void QPainter_DrawImageOpacity64(benchmark::State& state)
{
    QPainter painter(&scene().image());
    painter.setOpacity(200 / 255.0);
    for (auto _ : state)
        painter.drawImage(QRect(300, 300, 64, 64), scene().peerPicture);
}
BENCHMARK(QPainter_DrawImageOpacity64);

} // namespace

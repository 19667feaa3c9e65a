// Presenting a window's raster on an X display (a private Xvfb): the X11 host's present of a full 1920 x 1080 raster
// and of a 64 x 64 dirty rectangle, against a QRasterWindow painting the same image in the same run. Each round
// ends when the server has handled the drawing.

#include "platform/window/qt/qt_host.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QRasterWindow>
#include <benchmark/benchmark.h>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

extern char** environ;

namespace
{

constexpr QRect screen(0, 0, 1920, 1080);
constexpr QRect smallDirty(700, 500, 64, 64);

class PeerWindow : public QRasterWindow
{
public:
    const QImage* image = nullptr;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        const QRect rect = event->rect();
        painter.drawImage(rect.topLeft(), *image, rect);
    }
};

// A private Xvfb with the host open on it, made on first use and stopped at exit.
class Display
{
public:
    static Display& get()
    {
        static Display display;
        return display;
    }

    ~Display()
    {
        peer.reset();
        host.reset();
        if (server > 0)
        {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }

    // The server has handled every request sent so far.
    void sync()
    {
        free(xcb_get_input_focus_reply(host->connection(), xcb_get_input_focus(host->connection()), nullptr));
    }

    std::unique_ptr<platform::QtHost> host;
    platform::SurfaceId surface = 0;
    std::unique_ptr<PeerWindow> peer;
    QImage image;
    std::string failure;

private:
    Display() : image(screen.size(), QImage::Format_RGB32)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        char* argv[] = {
            const_cast<char*>("Xvfb"),      const_cast<char*>("-displayfd"), const_cast<char*>("3"),
            const_cast<char*>("-screen"),   const_cast<char*>("0"),          const_cast<char*>("1920x1080x24"),
            const_cast<char*>("-nolisten"), const_cast<char*>("tcp"),        nullptr};
        if (posix_spawnp(&server, "Xvfb", &actions, nullptr, argv, environ) != 0)
            server = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        pollfd entry{fds[0], POLLIN, 0};
        char buffer[16];
        ssize_t count = 0;
        while (server > 0 && number.find('\n') == std::string::npos && poll(&entry, 1, 20000) > 0 &&
               (count = read(fds[0], buffer, sizeof buffer)) > 0)
            number.append(buffer, size_t(count));
        close(fds[0]);
        if (number.find('\n') == std::string::npos)
        {
            failure = "Xvfb did not start";
            return;
        }
        setenv("DISPLAY", (":" + number.substr(0, number.find('\n'))).c_str(), 1);
        static int argc = 1;
        static char name[] = "bench_qt_present";
        static char* args[] = {name, nullptr};
        host = platform::QtHost::open(argc, args, failure);
        if (!host)
            return;
        platform::SurfaceDesc desc;
        desc.kind = platform::SurfaceKind::Popup;
        desc.geometry = desc.client = screen;
        surface = host->createSurface(desc);
        host->setSurfaceState(surface, platform::SurfaceState::Normal, false);
        peer = std::make_unique<PeerWindow>();
        peer->image = &image;
        peer->setGeometry(screen);
        peer->show();
        for (int round = 0; round < 1000 && !peer->isExposed(); ++round)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        host->present(surface, image, QRegion(screen));
        sync();
    }

    pid_t server = -1;
};

void presentHost(benchmark::State& state, const QRect& dirty)
{
    Display& display = Display::get();
    if (!display.host)
    {
        state.SkipWithError(display.failure.c_str());
        return;
    }
    const QRegion region(dirty);
    for (auto _ : state)
    {
        display.host->present(display.surface, display.image, region);
        display.sync();
    }
}

void paintPeer(benchmark::State& state, const QRect& dirty)
{
    Display& display = Display::get();
    if (!display.host)
    {
        state.SkipWithError(display.failure.c_str());
        return;
    }
    int painted = display.peer->paints;
    for (auto _ : state)
    {
        // Painted at once, as the host presents at once (Qt would wait for its update timer).
        display.peer->update(dirty);
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(display.peer.get(), &request);
        display.sync();
        if (display.peer->paints == painted)
            state.SkipWithError("the peer did not paint");
        painted = display.peer->paints;
    }
}

void HostPresentFull(benchmark::State& state)
{
    presentHost(state, screen);
}
void PeerPaintFull(benchmark::State& state)
{
    paintPeer(state, screen);
}
void HostPresentSmall(benchmark::State& state)
{
    presentHost(state, smallDirty);
}
void PeerPaintSmall(benchmark::State& state)
{
    paintPeer(state, smallDirty);
}

BENCHMARK(HostPresentFull)->Unit(benchmark::kMicrosecond);
BENCHMARK(PeerPaintFull)->Unit(benchmark::kMicrosecond);
BENCHMARK(HostPresentSmall)->Unit(benchmark::kMicrosecond);
BENCHMARK(PeerPaintSmall)->Unit(benchmark::kMicrosecond);

} // namespace

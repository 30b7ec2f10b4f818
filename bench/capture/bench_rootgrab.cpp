// One read of the whole root window into a QImage, the two ways X offers: a plain
// GetImage request (the pixels travel through the socket) and MIT-SHM's GetImage into a
// shared segment (the server writes them into our memory). Both end in the same
// conversion the capture road uses. Run it on a 4K screen:
//   scripts/x11-session.sh --screen 3840x2160 -- _build/bench/capture/bench_rootgrab
#include "platform/xcb/xcbsupport.h"

#include "../common/ratioreporter.h"

#include <QImage>

#include <benchmark/benchmark.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstdlib>

using namespace vorpix;

namespace {

// Reads the root window repeatedly over one connection, which main() opens and stores here with
// the first screen before any benchmark runs. The plain route gets its QImage from getImage(); the
// shared one has the server fill a segment and converts that with imageFromZPixmap(). The segment
// is set up once before the loop and released after it, so only the grab and the conversion are
// timed.
xcb_connection_t *g_conn = nullptr;
xcb_screen_t *g_screen = nullptr;

void BM_RootPlainGetImage(benchmark::State &state)
{
    const QRect rect(0, 0, g_screen->width_in_pixels, g_screen->height_in_pixels);
    for (auto _ : state) {
        const QImage image = platform::xcb::getImage(g_conn, g_screen->root, rect);
        if (image.isNull()) {
            state.SkipWithError("GetImage failed");
            return;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_RootShmGetImage(benchmark::State &state)
{
    const int w = g_screen->width_in_pixels, h = g_screen->height_in_pixels;
    // Four bytes per pixel: a 3840×2160 root needs 33,177,600 bytes.
    const size_t size = size_t(w) * size_t(h) * 4;
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(g_conn, &xcb_shm_id);
    if (!ext || !ext->present) {
        state.SkipWithError("no MIT-SHM");
        return;
    }
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    auto *addr = static_cast<quint8 *>(shmat(id, nullptr, 0));
    const xcb_shm_seg_t seg = xcb_generate_id(g_conn);
    // The checked form waits for the server's answer, so by the next line the server has either
    // attached or refused.
    xcb_generic_error_t *error = xcb_request_check(g_conn, xcb_shm_attach_checked(g_conn, seg, uint32_t(id), 0));
    // Marked for removal only once both sides have had their chance to attach. The memory lives on
    // until the last one detaches, so it does not outlast the process even after a crash.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        shmdt(addr);
        state.SkipWithError("MIT-SHM attach refused");
        return;
    }
    for (auto _ : state) {
        // The reply carries no pixels. Its arrival means the server has finished writing, so addr
        // must not be read before it.
        xcb_shm_get_image_reply_t *r = xcb_shm_get_image_reply(
            g_conn,
            xcb_shm_get_image(g_conn, g_screen->root, 0, 0, uint16_t(w), uint16_t(h), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                              seg, 0),
            nullptr);
        if (!r) {
            state.SkipWithError("ShmGetImage failed");
            // Breaks rather than returns, so the detach below still runs.
            break;
        }
        const QImage image =
            platform::xcb::imageFromZPixmap(xcb_get_setup(g_conn), r->depth, addr, int(size), w, h);
        std::free(r);
        benchmark::DoNotOptimize(image.constBits());
    }
    xcb_shm_detach(g_conn, seg);
    // The detach request is only queued until flushed.
    xcb_flush(g_conn);
    shmdt(addr);
}

// The server does much of the work in its own process, so wall-clock time is what counts the wait
// for it.
BENCHMARK(BM_RootPlainGetImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RootShmGetImage)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    g_conn = xcb_connect(nullptr, nullptr);
    if (!g_conn || xcb_connection_has_error(g_conn)) {
        std::fprintf(stderr, "bench_rootgrab: no X display\n");
        return 1;
    }
    g_screen = xcb_setup_roots_iterator(xcb_get_setup(g_conn)).data;
    std::printf("root %dx%d\n", g_screen->width_in_pixels, g_screen->height_in_pixels);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.ratio("plain GetImage / MIT-SHM", "BM_RootShmGetImage", "BM_RootPlainGetImage");
    xcb_disconnect(g_conn);
    return 0;
}

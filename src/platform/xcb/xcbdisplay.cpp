// Monitors (RandR), plain screen reads (GetImage on the root) and frame-by-frame
// duplication: XDamage says whether a monitor changed since its last frame, MIT-SHM
// reads it without copying it through the socket.
#include "platform/display.h"
#include "platform/xcb/xcbbackends.h"
#include "platform/xcb/xcbsupport.h"

#include <xcb/damage.h>
#include <xcb/randr.h>
#include <xcb/shape.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace vorpix::platform::xcb {

namespace {

bool hasRandr15(xcb_connection_t *c)
{
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_randr_id);
    if (!ext || !ext->present)
        return false;
    xcb_randr_query_version_reply_t *v =
        xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr);
    const bool ok = v && (v->major_version > 1 || v->minor_version >= 5);
    std::free(v);
    return ok;
}

// RandR 1.5 monitors (what Qt makes its screens of), else the active CRTCs, else the root.
QList<NativeMonitor> listMonitors(const Connection &conn)
{
    xcb_connection_t *c = conn.get();
    QList<NativeMonitor> out;
    if (hasRandr15(c)) {
        xcb_randr_get_monitors_reply_t *r =
            xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, conn.root(), 1), nullptr);
        if (r) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(r); it.rem; xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t *m = it.data;
                out.append({QRect(m->x, m->y, m->width, m->height), atomName(c, m->name)});
            }
            std::free(r);
        }
    }
    if (out.isEmpty()) {
        xcb_randr_get_screen_resources_current_reply_t *res = xcb_randr_get_screen_resources_current_reply(
            c, xcb_randr_get_screen_resources_current(c, conn.root()), nullptr);
        if (res) {
            const xcb_randr_output_t *outputs = xcb_randr_get_screen_resources_current_outputs(res);
            const int n = xcb_randr_get_screen_resources_current_outputs_length(res);
            for (int i = 0; i < n; ++i) {
                xcb_randr_get_output_info_reply_t *oi =
                    xcb_randr_get_output_info_reply(c, xcb_randr_get_output_info(c, outputs[i], res->config_timestamp), nullptr);
                if (!oi)
                    continue;
                if (oi->crtc != XCB_NONE && oi->connection == XCB_RANDR_CONNECTION_CONNECTED) {
                    xcb_randr_get_crtc_info_reply_t *ci = xcb_randr_get_crtc_info_reply(
                        c, xcb_randr_get_crtc_info(c, oi->crtc, res->config_timestamp), nullptr);
                    if (ci && ci->width > 0) {
                        const QString name = QString::fromUtf8(reinterpret_cast<const char *>(xcb_randr_get_output_info_name(oi)),
                                                               xcb_randr_get_output_info_name_length(oi));
                        out.append({QRect(ci->x, ci->y, ci->width, ci->height), name});
                    }
                    std::free(ci);
                }
                std::free(oi);
            }
            std::free(res);
        }
    }
    if (out.isEmpty())
        out.append({QRect(0, 0, conn.screen()->width_in_pixels, conn.screen()->height_in_pixels), QString()});
    return out;
}

class XcbDisplay final : public DisplayBackend {
public:
    QList<NativeMonitor> monitors() override
    {
        QMutexLocker lock(&m_mutex);
        return connection() ? listMonitors(*m_conn) : QList<NativeMonitor>();
    }

    QString monitorAt(const QPoint &p) override
    {
        const QList<NativeMonitor> list = monitors();
        for (const NativeMonitor &m : list) {
            if (m.rect.contains(p))
                return m.deviceName;
        }
        return {};
    }

    QImage readScreenRect(const QRect &rect) override
    {
        if (rect.width() < 1 || rect.height() < 1)
            return {};
        QMutexLocker lock(&m_mutex);
        QImage image;
        if (connection())
            image = getImage(m_conn->get(), m_conn->root(), rect);
        if (image.isNull()) {
            image = QImage(rect.size(), QImage::Format_RGB32);
            image.fill(Qt::black);
        }
        return image;
    }

    void hideWindows(const QList<quint64> &ids) override
    {
        QMutexLocker lock(&m_mutex);
        if (!connection() || ids.isEmpty())
            return;
        xcb_connection_t *c = m_conn->get();
        const xcb_query_extension_reply_t *shape = xcb_get_extension_data(c, &xcb_shape_id);
        if (!shape || !shape->present)
            return;
        for (quint64 id : ids) {
            // The window manager's frame, where there is one, is what shows.
            const xcb_window_t top = topLevelAncestor(c, xcb_window_t(id), m_conn->root());
            if (!top || m_hidden.contains(top))
                continue;
            Saved saved;
            xcb_shape_query_extents_reply_t *ext =
                xcb_shape_query_extents_reply(c, xcb_shape_query_extents(c, top), nullptr);
            if (ext && ext->bounding_shaped) {
                saved.shaped = true;
                xcb_shape_get_rectangles_reply_t *r = xcb_shape_get_rectangles_reply(
                    c, xcb_shape_get_rectangles(c, top, XCB_SHAPE_SK_BOUNDING), nullptr);
                if (r) {
                    const xcb_rectangle_t *rects = xcb_shape_get_rectangles_rectangles(r);
                    saved.rects.assign(rects, rects + xcb_shape_get_rectangles_rectangles_length(r));
                    std::free(r);
                }
            }
            std::free(ext);
            // An empty bounding shape: the window keeps its place but shows nothing.
            xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, top, 0, 0, 0,
                                 nullptr);
            m_hidden.insert(top, saved);
            m_hiddenIds.insert(id, top);
        }
        m_conn->sync();
    }

    void restoreWindows(const QList<quint64> &ids) override
    {
        QMutexLocker lock(&m_mutex);
        if (!m_conn)
            return;
        xcb_connection_t *c = m_conn->get();
        for (quint64 id : ids) {
            const xcb_window_t top = m_hiddenIds.take(id);
            if (!top || !m_hidden.contains(top))
                continue;
            const Saved saved = m_hidden.take(top);
            if (saved.shaped)
                xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, top, 0, 0,
                                     uint32_t(saved.rects.size()), saved.rects.data());
            else
                xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, top, 0, 0, XCB_NONE);
        }
        xcb_flush(c);
    }

private:
    struct Saved {
        bool shaped = false;
        std::vector<xcb_rectangle_t> rects;
    };

    Connection *connection()
    {
        if (m_conn && m_conn->hasError())
            m_conn.reset();
        if (!m_conn)
            m_conn = Connection::open();
        return m_conn.get();
    }

    QMutex m_mutex;
    std::unique_ptr<Connection> m_conn;
    QHash<xcb_window_t, Saved> m_hidden;
    QHash<quint64, xcb_window_t> m_hiddenIds;
};

// The shared-memory segments the server writes frames into. A frame is handed out in
// its segment's own memory, without a copy: the image owns the segment until its last
// copy is gone (on whatever thread that happens), and then the segment comes back here
// as the spare for the next read, or goes away when there is a spare already. So the
// next read never writes under a frame someone still holds, and a program that reads
// again and again reuses pages already in place.
class SegmentPool {
public:
    struct Segment {
        xcb_shm_seg_t seg = 0;
        quint8 *addr = nullptr;
        size_t size = 0;
        bool fresh = true; // no page touched since it was made or emptied
        bool shared = false; // a memory file passed to the server, else a System V segment
    };

    // A pool whose first segment could be attached, or null (no MIT-SHM, e.g. a remote
    // server: frames then travel through the socket).
    static std::shared_ptr<SegmentPool> open(xcb_connection_t *c, size_t size)
    {
        const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_shm_id);
        if (!ext || !ext->present || size == 0)
            return nullptr;
        auto pool = std::shared_ptr<SegmentPool>(new SegmentPool(c, size));
        xcb_shm_query_version_reply_t *version = xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr);
        pool->m_passFiles = version && (version->major_version > 1 || version->minor_version >= 2);
        std::free(version);
        std::optional<Segment> first = pool->make();
        if (!first)
            return nullptr;
        pool->m_spare = *first;
        return pool;
    }

    ~SegmentPool() { close(); }

    size_t segmentSize() const { return m_size; }

    // The spare, else a new segment; none when the system refuses one.
    std::optional<Segment> take()
    {
        QMutexLocker lock(&m_mutex);
        m_resting = false;
        if (m_spare)
            return std::exchange(m_spare, std::nullopt);
        return make();
    }

    void give(Segment segment)
    {
        QMutexLocker lock(&m_mutex);
        if (!m_c || m_spare) {
            destroy(segment);
            return;
        }
        if (m_resting)
            empty(segment);
        m_spare = segment;
    }

    // Captures paused: the spare's pages go back to the system, and so do those of the
    // frames given back until the next read.
    void rest()
    {
        QMutexLocker lock(&m_mutex);
        m_resting = true;
        if (m_spare)
            empty(*m_spare);
    }

    // The connection goes away after this; frames still held keep their memory until
    // they are gone (the server lets go of its side with the connection).
    void close()
    {
        QMutexLocker lock(&m_mutex);
        if (m_spare) {
            destroy(*m_spare);
            m_spare.reset();
        }
        m_c = nullptr;
    }

private:
    SegmentPool(xcb_connection_t *c, size_t size) : m_c(c), m_size(size) {}

    std::optional<Segment> make()
    {
        if (!m_c)
            return std::nullopt;
        if (m_passFiles) {
            if (std::optional<Segment> segment = makeFromFile())
                return segment;
            m_passFiles = false;
        }
        const int id = shmget(IPC_PRIVATE, m_size, IPC_CREAT | 0600);
        if (id < 0)
            return std::nullopt;
        void *addr = shmat(id, nullptr, 0);
        if (addr == reinterpret_cast<void *>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            return std::nullopt;
        }
        const xcb_shm_seg_t seg = xcb_generate_id(m_c);
        xcb_generic_error_t *err = xcb_request_check(m_c, xcb_shm_attach_checked(m_c, seg, uint32_t(id), 0));
        // Marked for removal now: it goes away once both sides have detached.
        shmctl(id, IPC_RMID, nullptr);
        if (err) {
            std::free(err);
            shmdt(addr);
            return std::nullopt;
        }
        return Segment{seg, static_cast<quint8 *>(addr), m_size, true, false};
    }

    // A segment in a memory file the server maps itself. Unlike a System V segment, the
    // server's first read of such a mapping maps the pages around it too, so a fresh
    // segment can be made ready for the server's write cheaply (see readAhead()).
    std::optional<Segment> makeFromFile()
    {
        const int fd = memfd_create("vorpix-frame", MFD_CLOEXEC);
        if (fd < 0)
            return std::nullopt;
        void *addr = MAP_FAILED;
        if (::ftruncate(fd, off_t(m_size)) == 0)
            addr = ::mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (addr == MAP_FAILED) {
            ::close(fd);
            return std::nullopt;
        }
        const xcb_shm_seg_t seg = xcb_generate_id(m_c);
        // The library sends the descriptor and closes it.
        xcb_generic_error_t *err = xcb_request_check(m_c, xcb_shm_attach_fd_checked(m_c, seg, fd, 0));
        if (err) {
            std::free(err);
            ::munmap(addr, m_size);
            return std::nullopt;
        }
        return Segment{seg, static_cast<quint8 *>(addr), m_size, true, true};
    }

    void destroy(Segment &segment)
    {
        if (m_c && !xcb_connection_has_error(m_c)) {
            xcb_shm_detach(m_c, segment.seg);
            xcb_flush(m_c);
        }
        if (segment.shared)
            ::munmap(segment.addr, segment.size);
        else
            shmdt(segment.addr);
        segment.addr = nullptr;
    }

    // The segment stays attached; its pages go back to the system until written again.
    static void empty(Segment &segment)
    {
        if (!segment.fresh)
            ::madvise(segment.addr, segment.size, MADV_REMOVE);
        segment.fresh = true;
    }

    QMutex m_mutex;
    xcb_connection_t *m_c;
    const size_t m_size;
    std::optional<Segment> m_spare;
    bool m_resting = false;
    bool m_passFiles = false;
};

// Before the server writes into pages the segment does not have yet: the system clears
// each page as it is first touched, and the server would do that for the whole screen
// on its one thread. Here a few worker threads map the pages, in order, in chunks of
// 1 MiB, from the start of the read on without a pause, while the caller hands each
// band of rows to the server as soon as its pages are in place. More than four threads
// only wait for one another: the pages of one segment are added to it one at a time.
class SegmentFiller {
public:
    SegmentFiller(quint8 *start, qsizetype bytes)
        : m_state(std::make_shared<State>())
    {
        State &state = *m_state;
        state.start = start;
        state.chunks = int((bytes + kChunk - 1) / kChunk);
        state.bytes = bytes;
        state.done = std::make_unique<std::atomic<bool>[]>(size_t(state.chunks));
        state.mapsInOneCall = bytes > 0 && ::madvise(start, 4096, MADV_POPULATE_WRITE) == 0;
        const int workers = std::clamp(std::min(QThreadPool::globalInstance()->maxThreadCount(), 4), 1, state.chunks);
        for (int i = 0; i < workers; ++i)
            QThreadPool::globalInstance()->start([shared = m_state] { shared->fill(); });
    }
    ~SegmentFiller()
    {
        // Nothing may touch the pages once the server may write them.
        waitFor(m_state->bytes);
    }
    SegmentFiller(const SegmentFiller &) = delete;
    SegmentFiller &operator=(const SegmentFiller &) = delete;

    // Returns once every page holding a byte before `end` is mapped. The caller's thread
    // fills chunks too rather than only wait (there may be no free worker thread), also
    // a chunk a worker has taken but not finished: that worker may not be running at this
    // moment (a busy machine, or a virtual processor its host has set aside), and mapping
    // pages already in place costs nothing.
    void waitFor(qsizetype end)
    {
        State &state = *m_state;
        const int last = int(std::min<qsizetype>((end + kChunk - 1) / kChunk, state.chunks));
        for (int i = 0; i < last; ++i) {
            if (state.done[size_t(i)].load(std::memory_order_acquire))
                continue;
            if (state.fillOne())
                --i; // look at the same chunk again
            else if (state.mapsInOneCall)
                state.fillChunk(i);
            else
                state.done[size_t(i)].wait(false, std::memory_order_acquire);
        }
    }

private:
    static constexpr qsizetype kChunk = qsizetype(1) << 20;

    struct State {
        quint8 *start = nullptr;
        qsizetype bytes = 0;
        int chunks = 0;
        std::atomic<int> next{0};
        std::unique_ptr<std::atomic<bool>[]> done;
        // Pages are mapped by one call that leaves pages in place alone, so two threads
        // may map the same chunk. Without it pages are touched one by one, which writes
        // into them: then only the thread that took a chunk maps it.
        bool mapsInOneCall = true; // decided before any worker starts

        void fill()
        {
            while (fillOne()) {
            }
        }
        // Maps the next chunk nobody took yet; false when none is left.
        bool fillOne()
        {
            const int i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= chunks)
                return false;
            fillChunk(i);
            return true;
        }
        void fillChunk(int i)
        {
            quint8 *from = start + qsizetype(i) * kChunk;
            const qsizetype length = std::min(kChunk, bytes - qsizetype(i) * kChunk);
            // One call maps a chunk's pages (where it fails, the server's write maps
            // them); touching them one by one is the fallback on systems without it (the
            // segment starts on a page and chunks are whole pages, so no other chunk's
            // page is written).
            if (mapsInOneCall) {
                ::madvise(from, size_t(length), MADV_POPULATE_WRITE);
            } else {
                for (qsizetype at = 0; at < length; at += 4096)
                    *reinterpret_cast<volatile quint8 *>(from + at) = 0;
            }
            done[size_t(i)].store(true, std::memory_order_release);
            done[size_t(i)].notify_all();
        }
    };
    std::shared_ptr<State> m_state;
};

// What a frame handed out in its segment carries to give the segment back.
struct HandedSegment {
    std::shared_ptr<SegmentPool> pool;
    SegmentPool::Segment segment;
};

void giveSegmentBack(void *info)
{
    auto *handed = static_cast<HandedSegment *>(info);
    handed->pool->give(handed->segment);
    delete handed;
}

quint32 drmVendorId()
{
    // The first DRM device's PCI vendor, as "0x8086".
    QFile f(QStringLiteral("/sys/class/drm/card0/device/vendor"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const quint32 id = QString::fromLatin1(f.readAll().trimmed()).toUInt(&ok, 16);
    return ok ? id : 0;
}

// The X server is one adapter whose outputs are its monitors. Frames are read from
// the root, where every monitor already shows in its current orientation.
class XcbDuplication final : public DuplicationBackend {
public:
    ~XcbDuplication() override { closeSegments(); }

    bool restart(qint64 *errorCode) override
    {
        closeSegments();
        m_conn.reset();
        m_outputs.clear();
        m_dirty.clear();
        m_accessLost = false;
        m_conn = Connection::open();
        if (!m_conn) {
            *errorCode = 1; // no X server
            return false;
        }
        xcb_connection_t *c = m_conn->get();
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(c, &xcb_damage_id);
        const xcb_query_extension_reply_t *fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
        m_adapterUsable = damage && damage->present && fixes && fixes->present;
        if (m_adapterUsable) {
            std::free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
            std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
            m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        }
        const xcb_query_extension_reply_t *randr = xcb_get_extension_data(c, &xcb_randr_id);
        m_randrEvent = randr && randr->present ? randr->first_event + XCB_RANDR_SCREEN_CHANGE_NOTIFY : -1;
        const xcb_setup_t *setup = xcb_get_setup(c);
        m_adapter.vendorId = drmVendorId();
        m_adapter.description = QString::fromLatin1(xcb_setup_vendor(setup), xcb_setup_vendor_length(setup));
        return true;
    }

    QList<Adapter> adapters() const override { return m_conn ? QList<Adapter>{m_adapter} : QList<Adapter>(); }

    bool openAdapter(int adapter, qint64 *errorCode) override
    {
        if (adapter != 0 || !m_conn || !m_adapterUsable) {
            *errorCode = 2; // the server lacks DAMAGE or XFIXES
            return false;
        }
        xcb_connection_t *c = m_conn->get();
        m_damage = xcb_generate_id(c);
        xcb_damage_create(c, m_damage, m_conn->root(), XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        m_region = xcb_generate_id(c);
        xcb_xfixes_create_region(c, m_region, 0, nullptr);
        if (m_randrEvent >= 0)
            xcb_randr_select_input(c, m_conn->root(), XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE);
        m_monitors = listMonitors(*m_conn);
        size_t largest = 0;
        for (const NativeMonitor &m : std::as_const(m_monitors))
            largest = std::max(largest, size_t(m.rect.width()) * size_t(m.rect.height()) * 4);
        closeSegments();
        m_segments = SegmentPool::open(c, largest); // without it, frames travel through the socket
        m_readAheadTarget = 0;
        const xcb_screen_t *screen = m_conn->screen();
        if (m_segments && zpixmapIsRgb32(xcb_get_setup(c), screen->root_depth)) {
            m_readAheadTarget = xcb_generate_id(c);
            xcb_create_pixmap(c, screen->root_depth, m_readAheadTarget, m_conn->root(), 1, kReadAheadRows);
            m_readAheadGc = xcb_generate_id(c);
            xcb_create_gc(c, m_readAheadGc, m_readAheadTarget, 0, nullptr);
        }
        return m_conn->sync();
    }

    QList<Output> outputs(int adapter) const override
    {
        QList<Output> out;
        if (adapter == 0) {
            for (const NativeMonitor &m : m_monitors)
                out.append({m.deviceName, m.rect, 1});
        }
        return out;
    }

    int duplicate(int adapter, int output, qint64 *errorCode) override
    {
        if (adapter != 0 || output < 0 || output >= m_monitors.size() || !m_conn) {
            *errorCode = 3;
            return -1;
        }
        m_outputs.append(m_monitors.at(output).rect);
        m_dirty.append(true); // the first request always gets a frame
        return int(m_outputs.size()) - 1;
    }

    // The server tells of every change as it happens, and the screen can be read at
    // any moment: nothing here ever waits for a change.
    bool readsAtOnce() const override { return m_conn && m_adapterUsable; }

    AcquiredFrame acquireNextFrame(int handle, int /*waitMs*/) override { return nextFrame(handle, false); }

    AcquiredFrame readCurrentFrame(int handle) override { return nextFrame(handle, true); }

    bool changedSinceLastFrame(int handle) override
    {
        if (!m_conn || handle < 0 || handle >= m_outputs.size())
            return false;
        // As for a request: every change made before the round trip has been reported.
        m_conn->sync();
        drainEvents();
        return m_dirty.at(handle) || m_accessLost;
    }

    void releaseBuffers() override
    {
        if (m_segments)
            m_segments->rest();
    }

private:
    AcquiredFrame nextFrame(int handle, bool always)
    {
        AcquiredFrame result;
        if (!m_conn || handle < 0 || handle >= m_outputs.size()) {
            result.error = 3;
            return result;
        }
        // A round trip first: every change the server made before it has then been
        // reported, so none that already shows can be missed.
        m_conn->sync();
        drainEvents();
        if (m_conn->hasError()) {
            result.error = xcb_connection_has_error(m_conn->get());
            return result;
        }
        if (m_accessLost) {
            result.status = FrameStatus::AccessLost;
            return result;
        }
        if (!always && !m_dirty.at(handle)) {
            result.status = FrameStatus::Unchanged;
            return result;
        }
        // Cleared before the read: a change during it is reported again and read next time.
        m_dirty[handle] = false;
        result.image = readFrame(m_outputs.at(handle));
        if (result.image.isNull()) {
            m_dirty[handle] = true;
            result.error = 4;
            return result;
        }
        result.status = FrameStatus::Frame;
        return result;
    }

    void drainEvents()
    {
        xcb_connection_t *c = m_conn->get();
        bool damaged = false;
        while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
            const int type = e->response_type & 0x7f;
            if (type == m_damageEvent)
                damaged = true;
            else if (type == m_randrEvent)
                m_accessLost = true; // the layout changed: the caller starts over
            std::free(e);
        }
        if (!damaged)
            return;
        // Take the damage collected so far and mark the monitors it touches.
        xcb_damage_subtract(c, m_damage, XCB_NONE, m_region);
        xcb_xfixes_fetch_region_reply_t *r = xcb_xfixes_fetch_region_reply(c, xcb_xfixes_fetch_region(c, m_region), nullptr);
        if (!r)
            return;
        const xcb_rectangle_t *rects = xcb_xfixes_fetch_region_rectangles(r);
        const int n = xcb_xfixes_fetch_region_rectangles_length(r);
        for (int i = 0; i < n; ++i) {
            const QRect changed(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
            for (qsizetype o = 0; o < m_outputs.size(); ++o) {
                if (m_outputs.at(o).intersects(changed))
                    m_dirty[o] = true;
            }
        }
        std::free(r);
    }

    void closeSegments()
    {
        if (m_segments)
            m_segments->close();
        m_segments.reset();
    }

    QImage readFrame(const QRect &rect)
    {
        xcb_connection_t *c = m_conn->get();
        const size_t bytes = size_t(rect.width()) * size_t(rect.height()) * 4;
        std::optional<SegmentPool::Segment> segment;
        if (m_segments && bytes <= m_segments->segmentSize())
            segment = m_segments->take();
        if (segment) {
            auto *handed = new HandedSegment{m_segments, *segment};
            if (readIntoSegment(handed->segment, rect)) {
                return QImage(handed->segment.addr, rect.width(), rect.height(), qsizetype(rect.width()) * 4,
                              QImage::Format_RGB32, &giveSegmentBack, handed);
            }
            m_segments->give(handed->segment);
            delete handed;
        }
        return getImage(c, m_conn->root(), rect);
    }

    // Reads the rectangle into the segment in bands of rows: into a fresh segment, each
    // band is asked for as soon as the worker threads have mapped its pages (and the
    // server has read ahead over them), so the server writes while the next are mapped;
    // each band it has written is made opaque while it writes the following ones. The server serves no other client
    // between the bands, so the frame shows one moment, as a single read would.
    bool readIntoSegment(SegmentPool::Segment &segment, const QRect &rect)
    {
        xcb_connection_t *c = m_conn->get();
        const qsizetype stride = qsizetype(rect.width()) * 4;
        const int bands = rect.height() >= 256 ? 8 : 1;
        const auto bandTop = [&](int band) { return int(qint64(rect.height()) * band / bands); };
        const bool fresh = std::exchange(segment.fresh, false);
        std::vector<xcb_shm_get_image_cookie_t> cookies;
        std::optional<SegmentFiller> filler;
        if (fresh)
            filler.emplace(segment.addr, stride * rect.height());
        xcb_grab_server(c);
        for (int band = 0; band < bands; ++band) {
            const int top = bandTop(band), rows = bandTop(band + 1) - top;
            if (fresh) {
                filler->waitFor(stride * (top + rows));
                if (segment.shared)
                    readAhead(segment, stride * top, stride * rows);
            }
            cookies.push_back(xcb_shm_get_image(c, m_conn->root(), int16_t(rect.x()), int16_t(rect.y() + top),
                                                uint16_t(rect.width()), uint16_t(rows), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                                segment.seg, uint32_t(stride * top)));
            xcb_flush(c);
        }
        xcb_ungrab_server(c);
        xcb_flush(c);
        bool ok = true;
        for (int band = 0; band < bands; ++band) {
            xcb_shm_get_image_reply_t *r = xcb_shm_get_image_reply(c, cookies[size_t(band)], nullptr);
            ok = ok && r && zpixmapIsRgb32(xcb_get_setup(c), r->depth);
            std::free(r);
            if (ok) {
                const int top = bandTop(band);
                makeRowsOpaque(segment.addr + stride * top, stride, rect.width(), bandTop(band + 1) - top);
            }
        }
        return ok;
    }

    // The server writes a frame into a fresh segment one page fault per page, on its one
    // thread: at 4K that is 8,100 faults, and the larger part of a first read's time.
    // Its reads of a memory file map 16 pages at a fault, so before the write it is made
    // to read one pixel of every page of the range (as a picture 1024 pixels wide, one
    // page a row, copied one column wide into a small pixmap of ours): a few hundred
    // faults, and the write then finds its pages in place.
    void readAhead(const SegmentPool::Segment &segment, qsizetype offset, qsizetype bytes)
    {
        if (!m_readAheadTarget)
            return;
        constexpr qsizetype kPage = 4096;
        const qsizetype pages = qsizetype(segment.size) / kPage;
        const qsizetype end = std::min(pages, (offset + bytes + kPage - 1) / kPage);
        xcb_connection_t *c = m_conn->get();
        for (qsizetype page = offset / kPage; page < end; page += kReadAheadRows) {
            const int rows = int(std::min<qsizetype>(kReadAheadRows, end - page));
            xcb_shm_put_image(c, m_readAheadTarget, m_readAheadGc, uint16_t(kPage / 4), uint16_t(rows), 0, 0, 1,
                              uint16_t(rows), 0, 0, m_conn->screen()->root_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                              segment.seg, uint32_t(page * kPage));
        }
    }

    static constexpr int kReadAheadRows = 4096;

    std::unique_ptr<Connection> m_conn;
    xcb_pixmap_t m_readAheadTarget = 0;
    xcb_gcontext_t m_readAheadGc = 0;
    Adapter m_adapter;
    bool m_adapterUsable = false;
    int m_damageEvent = -1;
    int m_randrEvent = -1;
    xcb_damage_damage_t m_damage = 0;
    xcb_xfixes_region_t m_region = 0;
    QList<NativeMonitor> m_monitors;
    QList<QRect> m_outputs;
    QList<bool> m_dirty;
    bool m_accessLost = false;
    std::shared_ptr<SegmentPool> m_segments;
};

} // namespace

std::unique_ptr<DisplayBackend> createDisplay()
{
    return std::make_unique<XcbDisplay>();
}

std::unique_ptr<DuplicationBackend> createDuplication()
{
    return std::make_unique<XcbDuplication>();
}

} // namespace vorpix::platform::xcb

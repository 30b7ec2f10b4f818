#pragma once

#include <QImage>

#include <cstddef>
#include <functional>

namespace vorpix::platform {

// A new image whose pixels are still to be written. Below 16 MiB it is an ordinary
// image. From 16 MiB up (a 4K screen and more) it gets a mapping of its own, laid out
// so that a system which backs memory with large pages by itself can back it with
// them (its first write then costs a few dozen page faults instead of thousands), and
// given back to the system the moment the image goes. A null image when the memory
// cannot be had.
QImage newLargeImage(const QSize &size, QImage::Format format);
// The same with every pixel zero (transparent), with a mapping of its own from 16 MiB
// up: a fresh mapping is zero already and costs nothing until written; a small image
// is cleared.
QImage newClearImage(const QSize &size, QImage::Format format);

// Copies `source` (RGB32 or ARGB32_Premultiplied) into a new ARGB32_Premultiplied image
// of its size and ratio, in bands on the worker threads, so the copy and the first
// touch of the new pages are shared among the cores. Other formats are converted the
// ordinary way.
QImage premultipliedCopy(const QImage &source);

// Runs fn(first, end) over bands of the rows [0, rows) on the worker threads, one band
// per thread (at most 16), and returns once every band is done. Work on fewer than
// `minPixels` pixels runs on the calling thread, where handing it over would cost more
// than it saves. fn runs on other threads: take image pointers before the call (bits()
// of a shared image detaches it).
void forRowBands(int rows, qint64 pixels, const std::function<void(int first, int end)> &fn,
                 qint64 minPixels = qint64(1) << 20);

// Gives the free memory the allocator still holds (of large images freed, of the
// worker threads' encodings) back to the system.
void returnFreeMemory();

// Zero-filled scratch memory for large working data that lives for one operation (the
// magic wand's grid and stack). From 1 MiB up it is a mapping of its own laid out as a
// large image's: its pages cost nothing until touched.
// Null data when the memory cannot be had.
class ScratchMemory {
public:
    explicit ScratchMemory(size_t bytes);
    ~ScratchMemory();
    ScratchMemory(const ScratchMemory &) = delete;
    ScratchMemory &operator=(const ScratchMemory &) = delete;
    ScratchMemory(ScratchMemory &&other) noexcept;
    ScratchMemory &operator=(ScratchMemory &&other) noexcept;

    void *data() const { return m_data; }
    size_t size() const { return m_data ? m_size : 0; }

private:
    void release();
    void *m_data = nullptr;
    size_t m_size = 0;
    void *m_mapping = nullptr; // the mapping m_data lies in, or null when from the heap
    size_t m_mappingLength = 0;
};

} // namespace vorpix::platform

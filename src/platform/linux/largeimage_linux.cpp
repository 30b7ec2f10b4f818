#include "platform/largeimage.h"

#include <QtConcurrent>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <numeric>
#include <optional>
#include <vector>

#include <malloc.h>
#include <sys/mman.h>

namespace vorpix::platform {

namespace {

// A 4K screen is 31.6 MiB at 32 bits: from 16 MiB up an image has its own mapping.
// Besides the page faults it can save (see mapLarge()), the memory goes back to the
// system the moment the image is freed; from the heap, a block of that size stays with
// the process once the allocator has raised its mapping threshold past it.
constexpr qsizetype kLargeBytes = qsizetype(16) << 20;
// A clear image has its own mapping from the same size: clearing one from the heap
// writes every byte on the calling thread, while a fresh mapping is zero already and
// its pages are touched only where written.
constexpr qsizetype kLargeClearBytes = qsizetype(16) << 20;
constexpr size_t kHugePage = size_t(2) << 20;

struct Mapping {
    void *address;
    size_t length;
    uchar *start; // the data, on a large-page boundary inside the mapping
};

// A zero-filled mapping of its own for `bytes` of data, one large page longer so that
// the data can start on a large-page boundary: where the system backs every mapping
// with large pages when it has them at hand, this one can be. It does not ask for them
// (MADV_HUGEPAGE): where the system gives large pages only on request, it then gathers
// them at the first write, moving memory about while the caller waits, and a 4K screen
// image waited tens to hundreds of milliseconds for that against about ten for the
// small pages' faults.
std::optional<Mapping> mapLarge(size_t bytes)
{
    const size_t length = bytes + kHugePage;
    void *address = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED)
        return std::nullopt;
    const auto start = (reinterpret_cast<quintptr>(address) + kHugePage - 1) & ~quintptr(kHugePage - 1);
    return Mapping{address, length, reinterpret_cast<uchar *>(start)};
}

void unmap(void *info)
{
    auto *m = static_cast<Mapping *>(info);
    ::munmap(m->address, m->length);
    delete m;
}

// A large image in a mapping of its own (zero-filled by the system), or a null image
// when the image is below `largeBytes` or the mapping cannot be had.
QImage mappedImage(const QSize &size, QImage::Format format, qsizetype largeBytes)
{
    if (size.isEmpty())
        return {};
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
    const qsizetype bytes = bytesPerLine * size.height();
    if (bytes < largeBytes)
        return {};
    const std::optional<Mapping> m = mapLarge(size_t(bytes));
    if (!m)
        return {};
    return QImage(m->start, size.width(), size.height(), bytesPerLine, format, &unmap, new Mapping(*m));
}

} // namespace

QImage newLargeImage(const QSize &size, QImage::Format format)
{
    if (size.isEmpty())
        return {};
    QImage mapped = mappedImage(size, format, kLargeBytes);
    return mapped.isNull() ? QImage(size, format) : mapped;
}

QImage newClearImage(const QSize &size, QImage::Format format)
{
    if (size.isEmpty())
        return {};
    QImage mapped = mappedImage(size, format, kLargeClearBytes);
    if (!mapped.isNull())
        return mapped;
    QImage image(size, format);
    if (!image.isNull())
        image.fill(0);
    return image;
}

void returnFreeMemory()
{
    ::malloc_trim(0);
}

void forRowBands(int rows, qint64 pixels, const std::function<void(int first, int end)> &fn, qint64 minPixels)
{
    const int bands = std::clamp(QThreadPool::globalInstance()->maxThreadCount(), 1, 16);
    if (rows <= 0)
        return;
    if (pixels < minPixels || bands == 1 || rows < 2) {
        fn(0, rows);
        return;
    }
    std::vector<int> numbers(size_t(bands), 0);
    std::iota(numbers.begin(), numbers.end(), 0);
    QtConcurrent::blockingMap(numbers, [&](int band) {
        const int first = int(qint64(rows) * band / bands), end = int(qint64(rows) * (band + 1) / bands);
        if (first < end)
            fn(first, end);
    });
}

QImage premultipliedCopy(const QImage &source)
{
    const QImage::Format from = source.format();
    if (from != QImage::Format_RGB32 && from != QImage::Format_ARGB32_Premultiplied)
        return source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out = newLargeImage(source.size(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(source.devicePixelRatio());
    const int height = source.height();
    const int width = source.width();
    uchar *const target = out.bits();
    const qsizetype targetStride = out.bytesPerLine();
    forRowBands(height, qint64(width) * height, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
            auto *row = reinterpret_cast<QRgb *>(target + targetStride * y);
            if (from == QImage::Format_RGB32) {
                for (int x = 0; x < width; ++x)
                    row[x] = in[x] | 0xff000000u;
            } else {
                std::memcpy(row, in, size_t(width) * 4);
            }
        }
    });
    return out;
}

ScratchMemory::ScratchMemory(size_t bytes)
    : m_size(bytes)
{
    if (bytes == 0)
        return;
    if (bytes < (size_t(1) << 20)) {
        m_data = std::calloc(bytes, 1);
        return;
    }
    const std::optional<Mapping> m = mapLarge(bytes);
    if (!m)
        return;
    m_mapping = m->address;
    m_mappingLength = m->length;
    m_data = m->start;
}

ScratchMemory::~ScratchMemory()
{
    release();
}

ScratchMemory::ScratchMemory(ScratchMemory &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_mapping(std::exchange(other.m_mapping, nullptr)), m_mappingLength(std::exchange(other.m_mappingLength, 0))
{
}

ScratchMemory &ScratchMemory::operator=(ScratchMemory &&other) noexcept
{
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapping = std::exchange(other.m_mapping, nullptr);
        m_mappingLength = std::exchange(other.m_mappingLength, 0);
    }
    return *this;
}

void ScratchMemory::release()
{
    if (m_mapping)
        ::munmap(m_mapping, m_mappingLength);
    else
        std::free(m_data);
    m_data = nullptr;
    m_mapping = nullptr;
}

} // namespace vorpix::platform

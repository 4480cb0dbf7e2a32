/*
 * Loads picture files into OLE picture objects, measures them in screen pixels and draws them.
 * Loading reads the whole file into movable global memory, hands that memory to a stream that then
 * owns it, and lets OleLoadPicture decode the stream. GlobalMemory frees the block on any earlier
 * failure. Sizes are in HIMETRIC units and are converted with the screen's pixels per inch.
 */
#include "setup/wizard/framework/Picture.h"

#include "setup/platform/ScreenDpi.h"
#include "setup/thread/OwnedHandle.h"
#include "setup/wizard/framework/Gdi.h"

namespace {

HRESULT lastErrorResult() {
    // Wraps the thread's last error in the Win32 facility, as HRESULT_FROM_WIN32 does for a
    // nonzero code: error 2 gives 0x80070002.
    return static_cast<HRESULT>(0x80070000u | (GetLastError() & 0xFFFFu));
}

// Global memory until a stream takes it over.
class GlobalMemory {
public:
    explicit GlobalMemory(SIZE_T size) : memory_(GlobalAlloc(GMEM_MOVEABLE, size)) {}
    ~GlobalMemory() {
        if (memory_ != nullptr)
            GlobalFree(memory_);
    }
    GlobalMemory(const GlobalMemory&) = delete;
    GlobalMemory& operator=(const GlobalMemory&) = delete;

    HGLOBAL get() const { return memory_; }
    HGLOBAL release() {
        HGLOBAL memory = memory_;
        memory_ = nullptr;
        return memory;
    }

private:
    HGLOBAL memory_;
};

} // namespace

HRESULT loadPictureFile(const std::string& path, ComPointer<IPicture>& picture) {
    picture.reset();
    OwnedHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.isOpen())
        return lastErrorResult();
    const DWORD size = GetFileSize(file.get(), nullptr);
    if (size == INVALID_FILE_SIZE)
        return lastErrorResult();
    GlobalMemory memory(size);
    if (memory.get() == nullptr)
        return E_OUTOFMEMORY;
    void* bytes = GlobalLock(memory.get());
    if (bytes == nullptr)
        return E_OUTOFMEMORY;
    DWORD read = 0;
    const BOOL readOk = ReadFile(file.get(), bytes, size, &read, nullptr);
    // The memory is unlocked before a stream takes the handle; a read shorter than the file counts
    // as failure.
    GlobalUnlock(memory.get());
    if (!readOk || read != size)
        return E_FAIL;
    file.close();

    ComPointer<IStream> stream;
    const HRESULT created =
        CreateStreamOnHGlobal(memory.get(), TRUE, reinterpret_cast<IStream**>(stream.receive()));
    if (FAILED(created))
        return created;
    // TRUE above makes the stream free the memory when it is released. Ownership is therefore
    // dropped only after the stream exists: dropping it earlier would leak the block on a failed
    // create, and keeping it would free it twice.
    memory.release(); // the stream frees it now
    return OleLoadPicture(stream.get(), 0, TRUE, __uuidof(IPicture), picture.receive());
}

PixelSize pictureSizeInPixels(IPicture* picture) {
    PixelSize size;
    if (picture == nullptr)
        return size;
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    picture->get_Width(&width);
    picture->get_Height(&height);
    MemoryDeviceContext screen(nullptr);
    // 2540 HIMETRIC units make an inch, so a width of 5080 at 96 pixels per inch gives 192 pixels.
    size.width = MulDiv(width, GetDeviceCaps(screen.get(), LOGPIXELSX), 2540);
    size.height = MulDiv(height, GetDeviceCaps(screen.get(), LOGPIXELSY), 2540);
    return size;
}

void drawPicture(IPicture* picture, HDC dc, const RECT& bounds) {
    if (picture == nullptr)
        return;
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    picture->get_Width(&width);
    picture->get_Height(&height);
    const ResampledStretching resampled(dc);
    // The source rectangle starts at y = height with a negative height. This is the usual way to
    // make Render draw HIMETRIC pictures upright, since their y axis grows upward.
    picture->Render(dc, bounds.left, bounds.top, bounds.right - bounds.left,
                    bounds.bottom - bounds.top, 0, height, width, -height, &bounds);
}

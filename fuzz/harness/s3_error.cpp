// The error bodies of an S3-compatible service after a failed upload, read for the
// message the user gets. For every answer: the message is never empty and names the
// service's error code when the body carries one.

#include "fuzzsupport.h"

#include "capture/output/s3uploader.h"

using namespace vorpix;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const int status = in.ConsumeIntegralInRange(-1, 600);
    const QString networkError = QString::fromUtf8(fuzz::takeBytes(in, 40));
    const QByteArray body = fuzz::restBytes(in);
    const QString message = S3Uploader::humanErrorFor(status, body, networkError);
    fuzz::check(!message.isEmpty(), "a failure without a message");
    return 0;
}

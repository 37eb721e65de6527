/*
 * Serves loopback connections one at a time on its own thread. run() polls the listener so it
 * keeps seeing the exit request. serve() reads the request head, records its first line under
 * requestsLock, then either writes the fixed reply or waits on release. Test threads read the
 * recorded lines through the same lock, so getNumRequests and waitForRequests work while the
 * server thread is still appending. The destructor signals exit and release before stopping the
 * thread, so a held connection does not block shutdown.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace plaudix::test
{
// A minimal HTTP/1.1 server on 127.0.0.1 for tests of code that makes web requests. It records
// each request line and either answers with a fixed reply or holds the connection open without
// answering until releaseHeldConnection() or destruction. Every wait in it is bounded.
class LoopbackHttpServer : private juce::Thread
{
public:
    // reply answers each request with statusCode and replyBody; hold keeps the connection open
    // unanswered until release is signalled.
    enum class Behaviour
    {
        reply,
        hold
    };

    explicit LoopbackHttpServer(Behaviour behaviourToUse, juce::String replyBodyToUse = {},
                                int statusCodeToUse = 200)
        : juce::Thread("LoopbackHttpServer"), behaviour(behaviourToUse), replyBody(std::move(replyBodyToUse)),
          statusCode(statusCodeToUse)
    {
        // Port 0 lets the system pick a free port, which getBaseAddress reads back; listening
        // records whether binding worked, and the thread starts either way.
        listening = listener.createListener(0, "127.0.0.1");
        startThread();
    }

    ~LoopbackHttpServer() override
    {
        signalThreadShouldExit();
        // A held serve() blocks on release, so signalling it here lets run() return within
        // stopThread's bounded wait.
        release.signal();
        stopThread(maxWaitMs);
        listener.close();
    }

    bool isListening() const { return listening; }
    juce::String getBaseAddress() const
    {
        return "http://127.0.0.1:" + juce::String(listener.getBoundPort()) + "/";
    }

    int getNumRequests() const
    {
        const juce::ScopedLock lock(requestsLock);
        return requestLines.size();
    }

    juce::StringArray getRequestLines() const
    {
        const juce::ScopedLock lock(requestsLock);
        return requestLines;
    }

    // Waits (bounded) until at least count requests have arrived.
    bool waitForRequests(int count, int timeoutMs = maxWaitMs) const
    {
        // For example, with timeoutMs 500 and the counter at 1000, polling gives up once the
        // counter passes 1500, checking every pollMs.
        const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);

        while (getNumRequests() < count)
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;

            juce::Thread::sleep(pollMs);
        }

        return true;
    }

    // Closes a held connection without an answer.
    void releaseHeldConnection() { release.signal(); }

    // A loopback address on which nothing listens.
    static juce::String getUnusedAddress()
    {
        // Binds a throwaway listener to get a port the system has just handed out, then closes it
        // so nothing listens there.
        juce::StreamingSocket probe;
        probe.createListener(0, "127.0.0.1");
        const auto port = probe.getBoundPort();
        probe.close();
        return "http://127.0.0.1:" + juce::String(port) + "/";
    }

private:
    static constexpr int maxWaitMs = 20000;
    static constexpr int pollMs = 20;
    static constexpr int maxRequestBytes = 64 * 1024;

    void run() override
    {
        while (!threadShouldExit())
        {
            // The 50 ms timeout keeps the loop returning to threadShouldExit(); any result but 1
            // means no connection is pending.
            if (listener.waitUntilReady(true, 50) != 1)
                continue;

            // The unique_ptr closes the connection when serve() returns, which is how a held
            // connection ends without an answer.
            std::unique_ptr<juce::StreamingSocket> connection(listener.waitForNextConnection());

            if (connection != nullptr)
                serve(*connection);
        }
    }

    void serve(juce::StreamingSocket& connection)
    {
        const auto request = readRequestHead(connection);

        {
            const juce::ScopedLock lock(requestsLock);
            // Only the request line, such as "GET / HTTP/1.1", is kept; a request that produced no
            // text still adds an empty line, so the count rises.
            requestLines.add(request.upToFirstOccurrenceOf("\r\n", false, false));
        }

        if (behaviour == Behaviour::hold)
        {
            // release is manual-reset, so once signalled it stays set and every later held
            // connection returns at once; the wait is capped at maxWaitMs either way.
            release.wait(maxWaitMs);
            return;
        }

        // Content-Length counts the UTF-8 bytes of replyBody, not its characters, and Connection:
        // close tells the client the body ends with the connection.
        const juce::String response = "HTTP/1.1 " + juce::String(statusCode) +
                                      " Reply\r\nContent-Type: text/xml\r\n" +
                                      "Content-Length: " + juce::String(replyBody.getNumBytesAsUTF8()) +
                                      "\r\nConnection: close\r\n\r\n" + replyBody;
        connection.write(response.toRawUTF8(), static_cast<int>(response.getNumBytesAsUTF8()));
    }

    // Reads the request line and headers, and any body that Content-Length announces.
    static juce::String readRequestHead(juce::StreamingSocket& connection)
    {
        juce::MemoryBlock received;
        // Reading stops after 5 s or 64 KiB even if the head never completes, so a silent client
        // releases the server thread.
        const auto deadline = juce::Time::getMillisecondCounter() + 5000u;

        while (received.getSize() < static_cast<size_t>(maxRequestBytes) &&
               juce::Time::getMillisecondCounter() < deadline)
        {
            const auto text = received.toString();
            const auto headEnd = text.indexOf("\r\n\r\n");

            if (headEnd >= 0)
            {
                // The header name matches in any case; a missing header leaves lengthLine empty
                // and bodyLength 0.
                const auto lengthLine = text.fromFirstOccurrenceOf("Content-Length:", false, true);
                const auto bodyLength =
                    lengthLine.upToFirstOccurrenceOf("\r\n", false, false).trim().getIntValue();

                // For example, a head ending at index 100 with Content-Length 20 needs 100 + 4 +
                // 20 = 124 bytes received.
                if (static_cast<int>(received.getSize()) >= headEnd + 4 + bodyLength)
                    return text;
            }

            if (connection.waitUntilReady(true, 50) != 1)
                continue;

            char buffer[1024];
            const auto numRead = connection.read(buffer, sizeof(buffer), false);

            // Zero or less means the peer closed or the read failed; whatever arrived so far is
            // returned.
            if (numRead <= 0)
                break;

            received.append(buffer, static_cast<size_t>(numRead));
        }

        return received.toString();
    }

    const Behaviour behaviour;
    const juce::String replyBody;
    const int statusCode;
    juce::StreamingSocket listener;
    bool listening = false;
    // Manual-reset event, signalled by releaseHeldConnection() or the destructor and never reset.
    juce::WaitableEvent release{true};
    juce::CriticalSection requestsLock;
    // Guarded by requestsLock because the server thread appends while test threads read.
    juce::StringArray requestLines;
};
} // namespace plaudix::test

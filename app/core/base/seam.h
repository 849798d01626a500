#pragma once

#include <memory>

// The install/instance pair of a platform seam: an interface derives from Seam<Interface>, and
// its .cpp defines the real implementation's factory once:
//
//     template <>
//     std::unique_ptr<Clock> Seam<Clock>::createDefault() { return std::make_unique<SystemClock>(); }
//
// and the header declares that specialisation right after the interface. The host keeps the
// defaults; tests install fakes and put the default back with install(nullptr).
template <class Interface>
class Seam {
public:
    // The installed implementation, else the default one, made on first use.
    static Interface& instance()
    {
        std::unique_ptr<Interface>& current = _slot();
        if (!current) {
            current = createDefault();
        }
        return *current;
    }

    // Replaces the implementation; nullptr brings the default back on the next use.
    static void install(std::unique_ptr<Interface> implementation) { _slot() = std::move(implementation); }

protected:
    Seam() = default;
    ~Seam() = default;

private:
    static std::unique_ptr<Interface> createDefault();

    static std::unique_ptr<Interface>& _slot()
    {
        static std::unique_ptr<Interface> current;
        return current;
    }
};

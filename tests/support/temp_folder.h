#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace titrex::testing {

// A fresh folder under the system's temporary folder. The destructor
// removes it, whatever a test did to its permissions, so it goes also when
// a failed assertion ends the test early.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter = 0;
        m_root = std::filesystem::temp_directory_path() /
                 ("titrex-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                  std::to_string(std::random_device{}()));
        std::filesystem::create_directories(m_root);
    }
    ~TempFolder() {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(m_root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_root, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& root() const { return m_root; }
    std::string path() const { return m_root.string(); }
    // The path of `name` inside the folder.
    std::string file(const std::string& name) const { return (m_root / name).string(); }

private:
    std::filesystem::path m_root;
};

// A test with a fresh temporary folder of its own.
class TempFolderTest : public ::testing::Test {
protected:
    TempFolder m_temp;
};

}  // namespace titrex::testing

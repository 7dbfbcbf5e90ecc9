#pragma once
// A resource named by its id in the user resource library (the library the application opened with
// setUserResourceLibrary).
class IResourceId {
public:
    constexpr explicit IResourceId(unsigned long id) : id_(id) {}
    constexpr unsigned long id() const { return id_; }

private:
    unsigned long id_;
};

// The root of the class library's objects: a virtual destructor, so that containers of CObject
// pointers can delete what they hold.
#pragma once

class CObject {
 public:
  virtual ~CObject() = default;

 protected:
  CObject() = default;

 private:
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
};
